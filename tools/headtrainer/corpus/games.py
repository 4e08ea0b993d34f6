LABEL = "Games & Gaming"

TITLES = {
    "en": [
        "{game} on Epic Games Store", "Epic Games Store | Download & Play PC Games, Mods, DLC & More",
        "{game} | PlayStation Store", "Buy {game} | Xbox", "{game} - Battle.net", "{game} | EA app",
        "{game} - Ubisoft Store", "{game} | Humble Bundle", "{game} Review | GameSpot", "{game} review | Polygon",
        "{game} review | PC Gamer", "{game} review | Eurogamer", "{game} review | Rock Paper Shotgun",
        "{game} for PC Reviews | Metacritic", "How long is {game}? | HowLongToBeat", "{game} Wiki | Fandom",
        "{game} Wiki - Fextralife", "{game} Mods at Nexus Mods", "{game} - CurseForge", "{game} leaderboards - speedrun.com",
        "{game} tier list - patch {n}.2", "{game} patch notes {n}.1", "{game} walkthrough - part {n}",
        "{game} - All Achievements | TrueAchievements", "{game} Trophy Guide | PSNProfiles",
        "{game} Gameplay Walkthrough Part {n} - YouTube", "{game} - Official Launch Trailer - YouTube",
        "{user} is live: {game} ranked grind | Kick", "{game} - Live on Kick", "{game} speedrun world record - YouTube",
        "{game} Let's Play #{n} - YouTube", "{game} Boss Guide: how to beat the final boss", "{game} best builds for season {n}",
        "{game} Stats & Leaderboards | op.gg", "{game} tier list & builds | u.gg", "{game} | Mobalytics",
        "{game} release date, trailers and news | VG247", "{game} cheats and codes", "{game} map - interactive",
        "Library | {game}", "{game} - Game Pass", "{game} Deluxe Edition - PS5 | PlayStation", "{game} DLC: Expansion Pass",
        "GeForce NOW - {game}", "{game} server status", "{game} - Official Site", "{game} Forums",
        "Top Sellers | Epic Games Store", "Free Games | Epic Games Store", "Xbox Game Pass | Browse games",
        "PlayStation Plus monthly games", "Upcoming game releases this month", "The Game Awards 2024 winners list",
    ],
    "de": [
        "{game} im Test | PC Games",
        "{game} Test | GamePro", "{game}: Alle Tipps und Tricks | PCGames.de", "{game} Komplettlösung",
        "{game} – Patch {n}.1 Patchnotes", "{game} kaufen | PlayStation Store", "{game} im Epic Games Store",
        "{game} Let's Play #{n} - YouTube", "{game} – Trailer (Deutsch) - YouTube", "{game}: Release, Preis und Editionen",
        "{game} Tier-Liste Season {n}", "Gaming-News: Die neuesten Spiele im Überblick | mein-mmo.de",
        "{game} Guide: Beste Builds | Mein-MMO", "Neue Spiele im Dezember 2024: Alle Releases",
    ],
    "fr": [
        "Test {game} : notre avis | Millenium", "{game} - Soluce complète", "{game} : astuces et guide",
        "{game} | PlayStation Store", "{game} sur l'Epic Games Store", "{game} Let's Play #{n} - YouTube",
        "{game} - Bande-annonce de lancement - YouTube", "{game} : date de sortie, prix et éditions",
        "{game} : notes de patch {n}.1", "Actu jeux vidéo : les sorties de la semaine | Gameblog",
        "{game} - tier list saison {n}", "{game} : meilleurs builds | Gamergen",
    ],
    "es": [
        "Análisis de {game} | MeriStation", "{game} | HobbyConsolas", "{game}: guía completa y trucos | Vida Extra",
        "{game} | PlayStation Store", "{game} en Epic Games Store", "{game} Gameplay Español Parte {n} - YouTube",
        "{game} - Tráiler de lanzamiento - YouTube", "{game}: fecha de lanzamiento, precio y ediciones",
        "{game}: notas del parche {n}.1", "Lanzamientos de videojuegos de diciembre | Areajugones",
        "{game} tier list temporada {n}", "{game}: mejores builds | Eurogamer.es",
    ],
    "ja": [
        "{game} 攻略wiki", "【{game}】最強キャラランキング | GameWith", "{game} 攻略 | Game8", "{game} 攻略 | AppMedia",
        "{game} レビュー | 電撃オンライン", "{game} | Game Watch", "{game} | PlayStation Store", "{game} | Xbox",
        "【{game}】実況プレイ Part{n} - YouTube", "『{game}』ローンチトレーラー - YouTube", "{game} アップデート情報 Ver.{n}.1",
        "{game} ガチャ シミュレーター", "{game} リセマラ当たりランキング", "{game} 発売日・予約特典まとめ",
        "{game} イベント攻略 周回おすすめ編成", "{game} 公式サイト", "新作ゲーム発売スケジュール 12月",
    ],
    "zh": [
        "{game}攻略_{game}下载_游侠网", "{game} - 3DM游戏网", "{game}_17173游戏网", "{game} 评测 | 机核",
        "{game} 小黑盒", "{game} 官方网站", "{game} 版本更新公告 {n}.1", "{game} 最强阵容推荐",
        "{game} 抽卡模拟器", "{game} 新手攻略 入门指南", "【{game}】实况解说 第{n}期", "{game} 主播 直播中 - 抖音直播",
        "{game} 预售 价格 版本区别", "{game} 角色强度排行", "{game} 活动攻略 副本打法", "{game} - PlayStation Store",
        "{game} - Epic Games 商城", "新游预告 12月上线游戏汇总",
    ],
    "ko": ["{game} 공략 | 인벤", "{game} 패치 노트 {n}.1", "{game} 티어 리스트", "{game} 실황 {n}화 - YouTube", "{game} | PlayStation Store"],
    "it": ["{game} recensione | Multiplayer.it", "{game} - guida completa", "{game} | PlayStation Store", "{game} trailer di lancio - YouTube"],
    "pt": ["{game} análise | TecMundo Games", "{game} - detonado completo", "{game} | PlayStation Store", "{game} gameplay parte {n} - YouTube"],
    "nl": ["{game} review | Gamer.nl", "{game} | PlayStation Store", "{game} walkthrough deel {n}"],
    "ru": ["{game} — обзор | StopGame", "{game} — прохождение, часть {n}", "{game} | PlayStation Store", "{game} — гайд по билдам"],
    "pl": ["{game} - recenzja | GRYOnline.pl", "{game} - poradnik", "{game} | PlayStation Store"],
}

PAGES = {
    "en": [
        "Store Library Friends {game} Add to Cart {price} Buy {game} Deluxe Edition Recent Reviews: Very Positive All Reviews Release Date Developer Publisher Tags Open World RPG Action System Requirements",
        "Library Home Collections Downloads {game} PLAY Last played yesterday Play time 124 hours Achievements 38/52 Friends who play DLC Workshop Cloud status Up to date",
        "Patch notes {n}.2 General Bug fixes Balance changes Heroes Weapons Maps Known issues Ranked season {n} rewards Battle pass",
        "LIVE {user} {game} 12.4K viewers Follow Subscribe Chat Emotes Clip Stream title: ranked grind to Diamond, !commands",
        "Walkthrough Chapter {n} Main quest Side quests Collectibles Boss fights Weapons Armor Skills Tips and tricks {game} Wiki Community",
        "PLAY Quick match Ranked Custom game Loadout Battle Pass Season {n} Level 47 Store Challenges Daily Weekly Party Invite friends",
        "Tier list S A B C D Characters Weapons Builds {game} Meta Patch {n}.1 Best team comps Counters Guides",
        "{game} Reviews Score 8/10 The good The bad Verdict Gameplay Graphics Story Multiplayer Platforms PS5 Xbox PC",
        "Achievements Trophies Progress 71% Unlocked Rare achievement: finish the game on hard difficulty {game}",
    ],
    "de": [
        "Shop Bibliothek Freunde {game} In den Warenkorb {price} Neueste Rezensionen: Sehr positiv Erscheinungsdatum Entwickler Systemanforderungen",
        "Spielen Ranglisten Battle Pass Saison {n} Stufe 47 Shop Herausforderungen Täglich Wöchentlich Party Freunde einladen",
        "Komplettlösung Kapitel {n} Hauptquest Nebenquests Sammelobjekte Bosskämpfe Waffen Tipps {game}",
    ],
    "fr": [
        "Magasin Bibliothèque Amis {game} Ajouter au panier {price} Évaluations récentes : Très positives Date de parution Développeur Configuration requise",
        "Jouer Classé Passe de combat Saison {n} Niveau 47 Boutique Défis Quotidiens Hebdomadaires Groupe Inviter des amis",
        "Soluce Chapitre {n} Quête principale Quêtes secondaires Objets à collectionner Boss Armes Astuces {game}",
    ],
    "es": [
        "Tienda Biblioteca Amigos {game} Añadir al carro {price} Reseñas recientes: Muy positivas Fecha de lanzamiento Desarrollador Requisitos del sistema",
        "Jugar Clasificatoria Pase de batalla Temporada {n} Nivel 47 Tienda Desafíos Diarios Semanales Grupo Invitar amigos",
        "Guía Capítulo {n} Misión principal Misiones secundarias Coleccionables Jefes Armas Trucos {game}",
    ],
    "ja": [
        "ストア ライブラリ フレンド {game} カートに入れる {price} 最近のレビュー：非常に好評 リリース日 開発元 パブリッシャー システム要件",
        "攻略 ストーリー ボス 武器 スキル 育成 おすすめ編成 ガチャ イベント {game} 最強ランキング リセマラ",
        "ホーム バトル ガチャ 編成 ミッション ショップ スタミナ 石 ログインボーナス イベント開催中 {game}",
    ],
    "zh": [
        "商店 库 好友 {game} 添加至购物车 {price} 最近评测：特别好评 发行日期 开发商 发行商 系统需求",
        "攻略 剧情 BOSS 武器 技能 养成 阵容推荐 抽卡 活动 {game} 强度排行 新手必看",
        "开始游戏 排位赛 战令 第{n}赛季 等级 47 商城 每日任务 每周任务 组队 邀请好友",
    ],
}

LINES = {
    "en": [
        "Epic Games Store", "PlayStation Store", "Xbox Official Site: Consoles, Games, and Community", "Battle.net",
        "GameSpot - Video Game News, Reviews, Walkthroughs And Guides", "PC Gamer - PC gaming news, reviews and hardware",
        "Polygon - Gaming and entertainment news", "Eurogamer.net", "Rock Paper Shotgun - PC game reviews, news, deals",
        "Nexus Mods and Community", "speedrun.com", "HowLongToBeat.com | Game Lengths, Backlogs and more",
        "Kick - live streaming", "YouTube Gaming: live game streams", "Indie game jam entries - browse and play",
        "Game Pass Ultimate: new this month", "PlayStation Plus Extra catalogue", "Handheld console news and reviews",
        "Chess.com - Play Chess Online - Free Games", "lichess.org • Free Online Chess", "Chess puzzle rated 1850 - solve",
        "Sudoku - play free online", "Daily word puzzle game - play today's grid",
        "Solitaire - play free online card game", "Mahjong solitaire - level 12",
        "Board Game Geek: board game reviews and rankings", "Esports: tournament bracket and schedule - Liquipedia",
        "League of Legends Worlds 2024: bracket and results", "Valorant Champions: match schedule | VLR.gg",
        "Esports match results: grand final highlights",
        "Retro games emulator setup guide", "Game controller not detected - fix for PC games",
        "Gaming headset review: best picks for FPS games",
        "Block building sandbox game: survival world seed list",
    ],
    "de": ["Epic Games Store", "PC Games - Spiele-News, Tests und Tipps", "GamePro - Gaming-Magazin", "Mein-MMO",
           "Schach online spielen", "Esports: Turnierplan und Ergebnisse"],
    "fr": ["Millenium - actu jeux vidéo et esport", "Gameblog", "Jouer aux échecs en ligne", "Esport : résultats du tournoi"],
    "es": ["MeriStation - Noticias de videojuegos", "HobbyConsolas", "Vida Extra", "Jugar al ajedrez online", "Esports: resultados del torneo"],
    "ja": ["GameWith", "Game8", "電撃オンライン", "ゲーム情報サイト Game Watch", "将棋ウォーズ", "eスポーツ 大会結果"],
    "zh": ["游侠网", "3DM游戏网", "17173游戏网", "小黑盒", "机核", "电竞 比赛 赛程 结果", "围棋 对弈 在线"],
    "ko": ["인벤 - 게임 커뮤니티"], "ru": ["StopGame — обзоры игр"], "pl": ["GRYOnline.pl - gry komputerowe"],
}

# Game news, guides and community talk in plain sentences.
POOLS = {
    "ghead": {
        "en": [
            "Join our clan for weekly raids", "Tips for new players: how to level up fast", "Server maintenance: multiplayer offline tonight",
            "Esports: team wins the world championship", "New season adds ranked mode and a battle pass", "Best loadout for the new map",
            "How to unlock every character", "Patch nerfs the sniper rifle and buffs healers", "Co-op campaign: 4-player guide",
            "Beginner's guide to crafting and base building", "Hidden boss location and how to beat it", "All collectibles in chapter 3",
            "Looking for group: dungeon run tonight", "Speedrunner sets new any% world record", "Free-to-play weekend starts Friday",
            "Early access review: promising roguelike", "Mod adds ray tracing and new quests", "Guild recruitment post: casual raiders welcome",
            "Controller settings for competitive play", "Frame rate fix for the PC version", "Save file corrupted after update - help",
            "Preorder bonuses and editions compared", "Story recap before the sequel", "Every ending explained - choices guide",
            "Trophy hunting: platinum in 30 hours", "Console exclusive coming to PC next year", "Top 10 indie games of the year",
        ],
        "de": ["Clan sucht Mitspieler für Raids", "Einsteiger-Guide: Schnell leveln", "Serverwartung: Mehrspieler heute offline",
               "Neue Saison mit Ranglistenmodus und Battle Pass", "So schaltet ihr alle Charaktere frei", "Geheimer Boss: Fundort und Taktik",
               "Patch schwächt Scharfschützengewehr ab", "Die besten Indie-Spiele des Jahres"],
        "fr": ["Clan recrute pour des raids hebdomadaires", "Guide du débutant : monter de niveau vite", "Maintenance des serveurs ce soir",
               "Nouvelle saison : mode classé et passe de combat", "Comment débloquer tous les personnages", "Boss secret : emplacement et stratégie",
               "Le patch affaiblit le fusil de précision", "Les meilleurs jeux indés de l'année"],
        "es": ["Clan busca jugadores para raids semanales", "Guía para principiantes: subir de nivel rápido", "Mantenimiento de servidores esta noche",
               "Nueva temporada con modo clasificatorio y pase de batalla", "Cómo desbloquear todos los personajes", "Jefe secreto: ubicación y estrategia",
               "El parche debilita el rifle de francotirador", "Los mejores juegos indie del año"],
        "ja": ["ギルドメンバー募集 週末レイド", "初心者向け 効率的なレベル上げ", "サーバーメンテナンスのお知らせ", "新シーズン ランクマッチ開幕",
               "全キャラ解放条件まとめ", "隠しボスの場所と倒し方", "アップデートで武器バランス調整", "今年のインディーゲームTOP10", "ガチャ更新 新キャラ性能評価"],
        "zh": ["公会招人 周末开荒", "新手攻略 快速升级方法", "服务器停机维护公告", "新赛季开启 排位赛上线", "全角色解锁条件汇总",
               "隐藏BOSS位置及打法", "版本更新 武器平衡性调整", "年度独立游戏推荐TOP10", "卡池更新 新角色强度评测"],
    },
}
TITLES["en"] += ["{ghead}", "{ghead} - {game} Wiki", "{ghead} | {game} forums", "{ghead} | GameSpot", "{ghead} | PC Gamer",
                 "{ghead} | Game Informer", "{ghead} | TheGamer", "{ghead} | VG247"]
TITLES["de"] += ["{ghead}", "{ghead} | GamePro", "{ghead} | Mein-MMO", "{ghead} – {game}"]
TITLES["fr"] += ["{ghead}", "{ghead} | Millenium", "{ghead} | Gameblog", "{ghead} – {game}"]
TITLES["es"] += ["{ghead}", "{ghead} | MeriStation", "{ghead} | Vida Extra", "{ghead} – {game}"]
TITLES["ja"] += ["{ghead}", "{ghead} - {game}攻略", "{ghead} | GameWith", "{ghead} | Game8"]
TITLES["zh"] += ["{ghead}", "{ghead} - {game}", "{ghead} | 游侠网", "{ghead} - 3DM"]

# What a game, a launcher or a game stream shows on screen.
TITLES["en"] += [
    "New Game · Continue · Load Game · Options · Credits · Quit to Desktop",
    "Paused · Resume · Inventory · Map · Quests · Settings · Save and Exit",
    "Gem shop · 980 gems $9.99 · Monthly pass $4.99 · Starter bundle · Top up",
    "Daily login reward · Day 5 · Claim · Event shop · Gacha · Pull x10",
    "{game} · {price} · Very Positive · Add to wishlist · Follow · Single-player",
    "{game} · Install · Update queued 1.4 GB · Play · Achievements 21/60 · Cloud saves",
    "LIVE · {game} · 8,214 viewers · Follow · Subscribe · Chat · Clip",
    "{user} streaming {game} · Live · Viewers · Raid · Emotes",
    "Directory · Popular games · Live now · Recommended channels · {game}",
    "Lobby · Ready · Queue for match · Party 3/5 · Ranked · Casual · Custom",
    "Victory! · +24 RP · MVP · K/D 2.1 · Play again · Leave",
    "Character select · Stats · Skills · Equipment · Confirm",
    "Achievement unlocked: First blood",
    "{game} - Early Access · Coming soon · Add to wishlist",
    "Free weekend · Play {game} for free until Sunday",
    "Game jam entries · Browse games · Rate · Download · Play in browser",
    "Indie games tagged cozy, pixel art, farming",
]
TITLES["de"] += ["Neues Spiel · Fortsetzen · Laden · Optionen · Beenden", "Pausiert · Fortsetzen · Inventar · Karte · Speichern und beenden",
                 "LIVE · {game} · 1.304 Zuschauer · Folgen · Abonnieren · Chat", "{game} · {price} · Sehr positiv · Auf die Wunschliste · Folgen",
                 "Sammlung · {game} · Starten · Spielzeit 42 Std. · Erfolge 21/60", "Shop · 980 Edelsteine 9,99 € · Monatspass · Aufladen"]
TITLES["fr"] += ["Nouvelle partie · Continuer · Charger · Options · Quitter", "En pause · Reprendre · Inventaire · Carte · Sauvegarder et quitter",
                 "EN DIRECT · {game} · 1 304 spectateurs · Suivre · S'abonner · Chat", "{game} · {price} · Très positives · Ajouter à la liste de souhaits",
                 "Bibliothèque · {game} · Jouer · Succès 21/60", "Boutique · 980 gemmes 9,99 € · Pass mensuel · Recharger"]
TITLES["es"] += ["Nueva partida · Continuar · Cargar · Opciones · Salir", "En pausa · Reanudar · Inventario · Mapa · Guardar y salir",
                 "EN DIRECTO · {game} · 1.304 espectadores · Seguir · Suscribirse · Chat", "{game} · {price} · Muy positivas · Añadir a la lista de deseados",
                 "Biblioteca · {game} · Jugar · Logros 21/60", "Tienda · 980 gemas 9,99 € · Pase mensual · Recargar"]
TITLES["ja"] += ["ニューゲーム · つづきから · ロード · オプション · 終了", "ポーズ · 再開 · アイテム · マップ · セーブして終了",
                 "配信中 · {game} · 視聴者 1,530人 · フォロー · コメント", "{game} 実況プレイ #{n} 【ゆっくり】", "ガチャ 10連 · 石 · 有償 · 購入",
                 "ログインボーナス 5日目 · 受け取る · イベント", "{game} · {price} · 非常に好評 · ウィッシュリストに追加"]
TITLES["zh"] += ["新游戏 · 继续游戏 · 读取存档 · 设置 · 退出", "暂停 · 继续 · 背包 · 地图 · 保存并退出",
                 "正在直播 · {game} · 2.3万人观看 · 关注 · 弹幕", "{game} 直播间 · 主播 · 弹幕互动", "充值 · 3280 钻石 · 月卡 · 购买",
                 "每日签到 第5天 · 领取 · 活动 · 抽卡 十连", "{game} · {price} · 特别好评 · 添加到愿望单"]

import pools as _pools
_pools.POOLS["game"]["en"] = sorted(set(_pools.POOLS["game"]["en"]) | {
    "Assassin's Creed Shadows", "Far Cry 6", "Battlefield 2042", "Hearthstone", "StarCraft II", "Rust", "DayZ", "Valheim", "Lethal Company",
    "Phasmophobia", "Deep Rock Galactic", "Subnautica", "No Man's Sky", "Mass Effect Legendary Edition", "Dragon Age: The Veilguard",
    "Star Wars Outlaws", "Alan Wake 2", "Control", "Hitman 3", "Dying Light 2", "Sonic Frontiers", "Tetris Effect", "Candy Crush Saga",
    "Clash of Clans", "Clash Royale", "Brawl Stars", "PUBG: Battlegrounds", "Free Fire", "Mobile Legends", "Warzone", "osu!",
    "Geometry Dash", "Celeste", "Dead Cells", "Cuphead", "Undertale", "Slay the Spire", "It Takes Two", "Split Fiction",
    "Black Ops 6", "Marvel's Spider-Man 2", "The Last of Us Part II", "Final Round Arena", "Wuthering Waves", "Arknights",
    "Destiny 2: The Final Shape", "World of Tanks", "War Thunder", "Old School RuneScape", "Guild Wars 2", "Lost Ark",
    "Black Desert", "MapleStory", "Fortnite Battle Royale", "Rocket League Sideswipe", "Farming Simulator 25", "Euro Truck Simulator 2",
    "Microsoft Flight Simulator 2024", "Planet Coaster 2", "Frostpunk 2", "Manor Lords", "Anno 1800", "Total War: Warhammer III",
    "Crusader Kings III", "Europa Universalis IV", "Hearts of Iron IV", "Stellaris", "XCOM 2"})
POOLS["gsite"] = {
    "en": ["Epic Games Store", "PlayStation Store", "Xbox", "Battle.net", "EA app", "Ubisoft Store", "Humble Bundle", "GameSpot", "Polygon",
           "PC Gamer", "Eurogamer", "Rock Paper Shotgun", "VG247", "TheGamer", "Game Informer", "GamesRadar+", "Destructoid", "Push Square",
           "Pure Xbox", "Gematsu", "Siliconera", "Fandom", "Fextralife", "Nexus Mods", "CurseForge", "Kick", "GeForce NOW", "Game Pass"],
    "de": ["PC Games", "GamePro", "Mein-MMO", "PCGames.de", "Spieletipps", "Epic Games Store", "PlayStation Store"],
    "fr": ["Millenium", "Gameblog", "Gamergen", "Epic Games Store", "PlayStation Store", "Numerama Gaming"],
    "es": ["MeriStation", "HobbyConsolas", "Vida Extra", "Areajugones", "Eurogamer.es", "Epic Games Store", "PlayStation Store"],
    "ja": ["GameWith", "Game8", "AppMedia", "電撃オンライン", "Game Watch", "ゲームキャスト", "PlayStation Store"],
    "zh": ["游侠网", "3DM游戏网", "机核", "小黑盒", "游研社", "Epic Games 商城"],
    "ko": ["인벤", "루리웹", "디스이즈게임"], "ru": ["StopGame", "Игромания", "Канобу"], "pl": ["GRYOnline.pl", "PPE.pl"],
    "pt": ["TecMundo Games", "Voxel"], "it": ["Multiplayer.it", "Everyeye.it"], "nl": ["Gamer.nl", "Power Unlimited"],
}
for _lang, _titles in {
    "en": ["Save {n}% on {game} on {gsite}", "{game} - {n}0% off · {gsite} sale", "{game} Review - {gsite}", "{game} Patch Notes: Everything New - {gsite}",
           "{game} Walkthrough - {gsite}", "{game} cheats: all console commands and codes - {gsite}", "{game} forum - recent topics - {gsite}",
           "{game} - {gsite}", "{gsite}", "Home - {gsite}", "{ghead} - {gsite}"],
    "de": ["Spare {n} % bei {game} · {gsite}", "{game} im Test - {gsite}", "{game}: Alle Cheats und Konsolenbefehle - {gsite}", "{game}-Forum - Neueste Themen", "{gsite}"],
    "fr": ["Économisez {n} % sur {game} · {gsite}", "Test {game} - {gsite}", "{game} : tous les codes et commandes - {gsite}", "Forum {game} - sujets récents", "{gsite}"],
    "es": ["Ahorra un {n} % en {game} · {gsite}", "Análisis de {game} - {gsite}", "Trucos de {game}: todos los códigos - {gsite}", "Foro de {game} - temas recientes", "{gsite}"],
    "ja": ["{game}が{n}%オフ · {gsite}", "{game} レビュー - {gsite}", "{game} 攻略 - {gsite}", "{game} 掲示板 - 最新スレッド", "{gsite}"],
    "zh": ["{game} 史低 {n}折 · {gsite}", "{game} 评测 - {gsite}", "{game} 秘籍 控制台代码大全 - {gsite}", "{game} 论坛 - 最新帖子", "{gsite}"],
    "ko": ["{game} 리뷰 - {gsite}", "{gsite}"], "ru": ["{game} — обзор | {gsite}", "{gsite}"], "pl": ["{game} - recenzja | {gsite}", "{gsite}"],
    "pt": ["{game} análise | {gsite}", "{gsite}"], "it": ["{game} recensione | {gsite}", "{gsite}"], "nl": ["{game} review | {gsite}", "{gsite}"],
}.items():
    TITLES.setdefault(_lang, []).extend(_titles)

# Shapes that hold whatever the service: store pages, launchers, streams, menus and shops inside a
# game, with made-up site names so an unknown name counts for little.
TITLES["en"] += [
    "{game} - {site}", "{game} | {site} store", "{game} deal: now {n}% off at {site}", "{game} (PC) - {site}",
    "{game} - Single player world", "{game} - Online lobby", "{game} Launcher", "{game} {n}.{n2} changelog - {site}",
    "{game} review in progress - {site}", "{game} guide: all collectibles - {site}", "{user}_gaming is live: {game} - {site}",
    "{game} community builds and tier list - {site}", "{game} modding wiki - {site}", "{game} - gameplay reveal",
    "Upcoming: {game} - follow on {site}", "{game} speedrun leaderboard - {site}", "Top {n} games like {game} - {site}",
]
TITLES["de"] += ["{game} - {site}", "{game} jetzt {n} % günstiger bei {site}", "{game}: Unser Test - {site}", "{game}: Alle Sammelobjekte - {site}",
                 "{game} Update {n}.{n2}: Die Patchnotes", "{game} - Gameplay-Enthüllung"]
TITLES["fr"] += ["{game} - {site}", "{game} à -{n} % chez {site}", "{game} : notre test - {site}", "{game} : tous les objets à collecter - {site}",
                 "{game} : notes de mise à jour {n}.{n2}", "{game} - présentation du gameplay"]
TITLES["es"] += ["{game} - {site}", "{game} con un {n} % de descuento en {site}", "{game}: nuestro análisis - {site}", "{game}: todos los coleccionables - {site}",
                 "{game}: notas del parche {n}.{n2}", "{game} - presentación del gameplay"]
TITLES["ja"] += ["{game} - {site}", "{game} セール中 {n}%OFF | {site}", "{game} プレイレビュー | {site}", "{game} 攻略まとめ | {site}",
                 "{game} 初見プレイ #{n}", "{game} ver.{n}.{n2} 更新内容", "{game} ゲームプレイ映像"]
TITLES["zh"] += ["{game} - {site}", "{game} 史低促销 {n}折 | {site}", "{game} 评测：值得一玩 | {site}", "{game} 攻略大全 | {site}",
                 "{game} {n}.{n2}版本更新内容一览", "{game} 直播间 | {site}", "{game} 实机演示"]
PAGES["en"] += [
    "Continue · New Game · Load · Options · Credits · Quit to Desktop",
    "Paused · Return to game · Graphics · Audio · Key bindings · Save and exit",
    "Gem shop · {n}00 gems {price} · Starter bundle {price} · Buy",
    "Season pass · Tier {n} · Claim · Premium rewards · {n}00 coins",
    "{game} · {n},431 watching · Follow · Clip · Chat · Emotes",
    "Installed · Updates · {game} — downloading {n}.1 GB · Play · Cloud saves",
    "Achievements {n}/{n2} · Hours played {n}.4 · Last session yesterday · Friends online",
    "Mostly Positive reviews · Single-player · Co-op · Controller support · {game} · Buy {price}",
    "Matchmaking · Searching · 0:{n} · Accept · Party 3/5",
]
PAGES["de"] += ["Weiter · Neues Spiel · Laden · Optionen · Beenden", "{game} · {n}.431 Zuschauer · Folgen · Chat",
                "Installiert · Updates · {game} · Wird heruntergeladen · Spielen", "Edelsteine · {n}00 Stück {price} · Kaufen"]
PAGES["fr"] += ["Continuer · Nouvelle partie · Charger · Options · Quitter", "{game} · {n} 431 spectateurs · Suivre · Chat",
                "Installés · Mises à jour · {game} · Téléchargement · Jouer", "Gemmes · {n}00 gemmes {price} · Acheter"]
PAGES["es"] += ["Continuar · Nueva partida · Cargar · Opciones · Salir", "{game} · {n}.431 espectadores · Seguir · Chat",
                "Instalados · Actualizaciones · {game} · Descargando · Jugar", "Gemas · {n}00 gemas {price} · Comprar"]
PAGES["ja"] += ["つづきから · はじめから · ロード · オプション · ゲーム終了", "{game} · {n},431人が視聴中 · フォロー · コメント",
                "インストール済み · アップデート · {game} · ダウンロード中 · プレイ", "ジェム {n}00個 · 購入 · 初回限定パック"]
PAGES["zh"] += ["继续游戏 · 新游戏 · 读档 · 选项 · 退出", "{game} · {n}万人在看 · 关注 · 弹幕 · 送礼",
                "已安装 · 更新 · {game} · 下载中 · 开始", "钻石商城 · {n}00钻石 · 首充礼包 · 购买"]
