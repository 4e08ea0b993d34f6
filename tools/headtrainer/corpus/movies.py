LABEL = "Movies & TV"

TITLES = {
    "en": [
        "Watch {show} | Prime Video", "{film} - Prime Video", "{show} | Max", "Watch {film} | Max",
        "Watch {show} Streaming Online | Hulu", "{show} — Apple TV+", "{film} - Apple TV", "{show} | Peacock",
        "Watch {film} Online Free | Tubi", "{show} - Pluto TV", "{film} | Plex", "{show} | BBC iPlayer",
        "{show} - Series {n}: Episode 3 - BBC iPlayer", "{show} - ITVX", "{show} | Channel 4", "{film} | Sky Cinema",
        "{show} Season {n} Episode 4 - Watch on Prime Video", "{show} S{n} E6 | Hulu",
        "{film} ({year}) - IMDb", "{show} (TV Series 2019– ) - IMDb", "{film} | Full Cast & Crew - IMDb",
        "Where to watch {film} | JustWatch", "{show} - streaming: where to watch online | JustWatch",
        "{film} | Metacritic", "{film} review: a haunting, heartfelt triumph",
        "{film} - Official Trailer - YouTube", "{film} | Official Teaser Trailer - YouTube",
        "{show} Season {n} | Official Trailer - YouTube", "{show} - Behind the Scenes | Featurette - YouTube",
        "{film} Ending Explained - YouTube", "Every {show} episode ranked - YouTube",
        "{show} Episode {n} - Watch on Prime Video",
        "{film} (2024) - Trakt", "{show} - TMDB", "{film} showtimes near {city}",
        "My List", "Continue Watching", "Who's watching?", "{show} | Watch on Max",
        "New on streaming this week: films and series",
        "{show} recap: season {n}, episode 5", "{show} cast: who plays who in season {n}",
        "{film} | Rent or Buy | Prime Video",
        "Anime simulcast: {show} episode {n}", "{show} | HIDIVE", "{film} - Kanopy", "{film} | Criterion Channel",
        "Sky Go - {show}", "NOW - {show}", "{show} | Showmax",
    ],
    "de": [
        "{show} | ARD Mediathek", "{film} - ARTE", "{show} – RTL+", "{show} | WOW", "{film} - Sky Go",
        "{show} – Staffel {n}, Folge 2 | MagentaTV", "{film} | moviepilot.de", "{film} | FILMSTARTS.de",
        "{film} – Film {year} – FILMSTARTS.de", "{show}: Staffel {n} ab heute im Stream",
        "{film} – Offizieller Trailer (Deutsch) - YouTube", "{show} Staffel {n} Trailer German Deutsch - YouTube",
        "Tatort: Folge vom Sonntag in der Mediathek", "{film} im Kino: Kritik und Spielzeiten", "Kinoprogramm {city}",
        "{show} – Serie – Episodenguide | fernsehserien.de", "TV-Programm heute Abend | TV SPIELFILM",
        "Wo läuft {film}? Stream, Kino, TV | WerStreamt.es",
    ],
    "fr": [
        "{show} | arte.tv", "{film} - Prime Video", "{show} - Molotov.tv", "{film} | SensCritique",
        "{film} : critique du film | Télérama",
        "{show} saison {n} épisode 3 en streaming", "{film} - Bande-annonce VF - YouTube", "{show} Saison {n} | Bande-annonce officielle - YouTube",
        "Programme TV ce soir | Télé-Loisirs", "{film} : séances au cinéma à {city}", "{show} : casting, résumé et critiques",
        "{film} - Replay TF1+", "{show} | M6+", "{film} sur OCS",
    ],
    "es": [
        "{show} | Movistar Plus+", "{film} - Filmin", "{show} | Max España", "{film} - Prime Video",
        "{film} ({year}) | SensaCine", "{show} temporada {n} capítulo 4", "{film} - Tráiler oficial en español - YouTube",
        "{show} Temporada {n} | Tráiler - YouTube", "Cartelera de cine en {city}", "{film}: crítica de la película",
        "Programación TV hoy | {show}", "{show} | 3Cat", "{film} | FlixOlé", "{show} | ViX", "Ver {film} online | dónde verla",
    ],
    "ja": [
        "{show} | Prime Video", "{film} | Hulu", "{show} | dアニメストア", "{show} 第{n}話 | Lemino",
        "{film} | FOD", "{show} 見逃し配信 | Hulu",
        "{film} - 映画.com", "{film} | Yahoo!映画", "{film} 作品情報 | 映画.com", "{film} 予告編 - YouTube",
        "TVアニメ『{show}』第{n}弾PV - YouTube", "{show} 第{n}話 あらすじ", "{film} 上映スケジュール {city}",
        "今期アニメ 放送・配信スケジュール", "{show} | WOWOWオンデマンド", "{film} レビュー・感想 | 映画ナタリー",
        "{show} 公式サイト | TBSテレビ", "{show} | 日本テレビ", "{show} | TELASA",
    ],
    "zh": [
        "《{show}》第{n}集 - 高清在线观看 - 优酷", "{show}_电视剧全集在线观看_芒果TV", "{film}_电影_高清完整版在线观看 - 西瓜视频",
        "{show} 全集 - 搜狐视频", "{film} - 时光网", "{film} - 猫眼电影", "《{film}》预告片",
        "{film} 影评 剧情解析", "{show} 第{n}季 预告", "{film} 在线观看 1080P", "{film} 电影票 场次 {city}",
        "{show}_咪咕视频", "{show} 分集剧情 演员表", "{film} 票房 排片 | 灯塔专业版",
        "春节档电影 {film} 正在热映",
    ],
    "ko": ["{show} - 티빙", "{show} | 웨이브", "{film} 예고편 - YouTube", "{show} {n}화 다시보기", "{film} | 왓챠"],
    "it": ["{show} | RaiPlay", "{film} - Prime Video", "{film} - Trailer ufficiale italiano - YouTube", "{show} stagione {n} | NOW"],
    "pt": ["{show} | RTP Play", "{film} - Prime Video", "{film} | Trailer oficial legendado - YouTube", "{show} temporada {n}"],
    "nl": ["{show} | NPO Start", "{film} - Videoland", "{film} - Officiële trailer - YouTube", "{show} seizoen {n}"],
    "ru": ["{show} — смотреть онлайн | Кинопоиск", "{film} — трейлер", "{show} {n} сезон — смотреть | Okko", "{film} (фильм) — Кинопоиск"],
    "pl": ["{show} | Player.pl", "{film} - Filmweb", "{film} - zwiastun PL - YouTube", "{show} sezon {n} | SkyShowtime"],
}

PAGES = {
    "en": [
        "Home TV Shows Movies New & Popular My List {show} Season {n} Episode 1 Episode 2 Episode 3 Resume Play Trailer Audio & Subtitles More like this",
        "{film} 2024 PG-13 2h 14m Drama Thriller Play Watchlist Rate Cast {user} Director Synopsis Rent HD Buy Included with subscription",
        "Continue watching {show} S{n}:E5 23 min left {film} Trending now Top 10 in your country Because you watched {show2}",
        "IMDb RATING 7.9/10 POPULARITY {film} Directed by Writers Stars Top cast Storyline Awards Box office User reviews Trivia",
        "Skip intro Next episode {show} S{n} E7 Subtitles English CC Speed 1x Full screen Episodes Season {n}",
        "Showtimes {film} Today Tomorrow 4:15pm 7:00pm 9:45pm IMAX 3D Select seats Standard Premium",
    ],
    "de": [
        "Startseite Serien Filme Neu und beliebt Meine Liste {show} Staffel {n} Folge 1 Folge 2 Weiterschauen Trailer Untertitel Ähnliche Titel",
        "{film} Spielfilm Drama FSK 12 Laufzeit 118 Min. Abspielen Merken Besetzung Regie Handlung Leihen Kaufen",
        "Mediathek Sendung verpasst Filme Serien Dokus {show} Folge {n} Verfügbar bis 14.01. Untertitel Audiodeskription",
    ],
    "fr": [
        "Accueil Séries Films Nouveautés Ma liste {show} Saison {n} Épisode 1 Épisode 2 Reprendre Bande-annonce Sous-titres Titres similaires",
        "{film} Film Drame 2 h 05 Lecture Ajouter à ma liste Casting Réalisateur Synopsis Louer Acheter",
        "Replay Séries Films Documentaires {show} Épisode {n} Disponible jusqu'au 14/01 VF VOST",
    ],
    "es": [
        "Inicio Series Películas Novedades Mi lista {show} Temporada {n} Episodio 1 Episodio 2 Reanudar Tráiler Subtítulos Títulos similares",
        "{film} Película Drama 2 h 10 min Reproducir Añadir a mi lista Reparto Dirección Sinopsis Alquilar Comprar",
    ],
    "ja": [
        "ホーム ドラマ 映画 アニメ マイリスト {show} シーズン{n} 第1話 第2話 続きを見る 予告編 字幕 吹替 関連作品",
        "{film} 映画 ドラマ 2時間4分 再生 マイリストに追加 キャスト 監督 あらすじ レンタル 購入 見放題",
        "上映スケジュール {film} 本日 13:30 16:10 19:00 IMAX 座席指定 購入",
    ],
    "zh": [
        "首页 电视剧 电影 综艺 动漫 纪录片 {show} 第{n}集 选集 继续播放 预告 弹幕 倍速 会员 相关推荐",
        "{film} 电影 剧情 片长 125分钟 立即播放 收藏 演员表 导演 简介 评分 8.6",
        "影院 场次 {film} 今天 14:20 17:05 19:50 IMAX 选座购票",
    ],
}

LINES = {
    "en": [
        "Prime Video: Watch movies and TV shows",
        "Max | Stream HBO, TV, Movies and More", "Hulu | Stream TV and Movies Live and Online",
        "Apple TV+", "Peacock: Stream TV and Movies", "Tubi: Watch Free Movies and TV Shows Online",
        "BBC iPlayer - Home", "IMDb: Ratings, Reviews, and Where to Watch the Best Movies & TV Shows",
        "JustWatch - The Streaming Guide", "Plex: Stream Movies and TV Shows",
        "Weekend box office chart",
        "Movie trailers: new trailers this week", "Film review: a slow-burning character study",
        "Sports documentary series: season 2 now streaming on Prime Video",
        "Documentary: The rise of a football club - watch on Max",
        "The best TV shows of 2024", "Oscar-winning films to stream this weekend",
        "Anime season guide: what to watch this winter", "Watch Live TV - Channel guide",
        "Which streaming service has the film? Search across services",
        "Cinema listings and showtimes near you",
        "Season finale recap: what that twist means",
    ],
    "de": ["ARD Mediathek", "ARTE – Kultur und Fernsehen", "RTL+ – Serien, Filme und Shows", "WOW – Serien und Filme streamen",
           "Kinoprogramm – Filme und Spielzeiten", "Neu bei Streamingdiensten im Dezember", "Sport-Doku: Die Saison eines Vereins – jetzt streamen"],
    "fr": ["arte.tv – Films, séries et documentaires", "Molotov – TV en direct", "Programme TV de ce soir", "Sorties cinéma de la semaine",
           "Documentaire sur une saison de football – en streaming"],
    "es": ["Movistar Plus+ | Series y películas", "Filmin - Cine independiente", "Estrenos de cine de la semana", "Cartelera de cines",
           "Documental deportivo: la temporada de un club - ya disponible en streaming"],
    "ja": ["Prime Video", "Hulu | 映画・ドラマ・アニメ見放題", "dアニメストア", "映画.com", "今週公開の映画", "今期アニメ一覧",
           "スポーツドキュメンタリー シリーズ 配信中"],
    "zh": ["优酷 - 这世界很酷", "芒果TV", "西瓜视频", "猫眼电影", "时光网", "本周热映电影", "热播剧排行榜", "纪录片 全集在线观看"],
    "ko": ["티빙 - 드라마 예능 영화"], "it": ["RaiPlay - film e serie"], "pt": ["RTP Play - séries e filmes"],
    "nl": ["NPO Start - programma's terugkijken"], "ru": ["Кинопоиск — фильмы и сериалы онлайн"], "pl": ["Filmweb - filmy i seriale"],
}

POOLS = {
    "mhead": {
        "en": ["Now in cinemas: tickets and showtimes", "Season finale: what happens next", "Where to stream this year's Oscar winners",
               "First look: new images from the sequel", "Cast announced for the limited series", "Director's cut coming to streaming",
               "Episode guide and recap", "Trailer breakdown: every detail you missed", "The best horror films to watch tonight",
               "Binge-watch guide: all seasons ranked", "Release date confirmed for season 3", "Box office: family film tops the weekend",
               "Anime premiere: episode 1 review", "Documentary series about a football club, now streaming", "New on streaming this week",
               "Review: a tender, funny coming-of-age drama", "Spoiler-free review of the season premiere", "Film festival line-up announced"],
        "de": ["Jetzt im Kino: Tickets und Spielzeiten", "Staffelfinale: So geht es weiter", "Neu im Stream diese Woche",
               "Besetzung der Miniserie bekannt", "Kritik: Ein leises, kluges Drama", "Episodenguide und Zusammenfassung", "Die besten Horrorfilme für heute Abend"],
        "fr": ["Au cinéma cette semaine : séances et billets", "Final de saison : la suite", "Nouveautés en streaming cette semaine",
               "Le casting de la mini-série dévoilé", "Critique : un drame tendre et drôle", "Guide des épisodes et résumé", "Les meilleurs films d'horreur à voir ce soir"],
        "es": ["En cines esta semana: entradas y horarios", "Final de temporada: qué pasará", "Novedades en streaming esta semana",
               "Anunciado el reparto de la miniserie", "Crítica: un drama tierno y divertido", "Guía de episodios y resumen", "Las mejores películas de terror para hoy"],
        "ja": ["今週公開の映画 上映時間", "最終回 衝撃の結末", "今週の配信新作", "ドラマ キャスト発表", "映画レビュー 感動の人間ドラマ", "アニメ 第1話 感想",
               "続編 特報映像 解禁"],
        "zh": ["本周上映新片 排片时间", "大结局 剧情解析", "本周上线新剧", "主演阵容官宣", "影评：一部温暖的成长电影", "动画 第1集 观后感", "续集 先导预告 发布"],
    },
}
TITLES["en"] += ["{mhead}", "{mhead} | Variety", "{mhead} | The Hollywood Reporter", "{mhead} | Collider", "{mhead} | Screen Rant",
                 "{mhead} | Empire", "{mhead} - {film}", "{mhead} - {show}", "{mhead} | Deadline"]
TITLES["de"] += ["{mhead}", "{mhead} | FILMSTARTS.de", "{mhead} | moviepilot.de", "{mhead} – {show}"]
TITLES["fr"] += ["{mhead}", "{mhead} | Première", "{mhead} | Télérama", "{mhead} – {show}"]
TITLES["es"] += ["{mhead}", "{mhead} | SensaCine", "{mhead} | Fotogramas", "{mhead} – {show}"]
TITLES["ja"] += ["{mhead}", "{mhead} | 映画.com", "{mhead} | シネマトゥデイ", "{mhead} - {show}"]
TITLES["zh"] += ["{mhead}", "{mhead} - 时光网", "{mhead} | 猫眼电影", "{mhead} - {show}"]

# What a player or a film site shows.
TITLES["en"] += ["Episodes · Next up · Skip recap · Audio & subtitles · Fullscreen", "Resume · Restart · Episodes · More like this · Trailers",
                 "Play · Details · Keep watching · Popular now · Watchlist", "Watch {show} | Official Site",
                 "{show} | Official site · Seasons · Episodes · Cast", "Films watched this year · Ratings · Reviews · Watchlist",
                 "{film} ({year}) · Rating 4.2 · Reviews · Where to watch", "{film} - critics score · audience score · reviews",
                 "{film} - Official Trailer (4K)", "{show} | Stream now · Season {n} available", "Subtitles · Audio · Playback speed · Quality 1080p"]
TITLES["de"] += ["Folgen · Als Nächstes · Rückblick überspringen · Audio & Untertitel", "Abspielen · Details · Weiter ansehen · Beliebt · Merkliste",
                 "{show} | Offizielle Website", "{film} – Bewertungen · Kritiken · Wo streamen"]
TITLES["fr"] += ["Épisodes · À suivre · Passer le récapitulatif · Audio et sous-titres", "Lecture · Détails · Continuer · Populaire · À voir",
                 "Regarder {show} | Site officiel", "{film} – notes · critiques · où regarder"]
TITLES["es"] += ["Episodios · A continuación · Saltar resumen · Audio y subtítulos", "Reproducir · Detalles · Continuar viendo · Populares · Pendientes",
                 "Ver {show} | Sitio oficial", "{film} – puntuación · críticas · dónde ver"]
TITLES["ja"] += ["エピソード · 次を再生 · あらすじをスキップ · 音声と字幕", "{show} | 公式サイト", "{film} - 評価・レビュー・配信状況",
                 "{show} | 見放題 · 最新話 · 第{n}話", "{film} 本予告"]
TITLES["zh"] += ["选集 · 自动播放下一集 · 跳过片头片尾 · 清晰度 · 倍速", "{show}_电视剧_高清在线观看", "{film} (影评) 评分 8.1", "《{film}》终极预告", "{film} 短评 影评 讨论"]

POOLS["svc"] = {
    "en": ["Prime Video", "Max", "Hulu", "Apple TV+", "Peacock", "Crave", "Stan", "Binge", "JioHotstar", "Zee5", "SonyLIV", "Viki", "Viu",
           "Shahid", "MGM+", "Starz", "AMC+", "BritBox", "Shudder", "Discovery+", "Sling TV", "YouTube TV", "Viaplay",
           "SkyShowtime", "Plex", "Tubi", "Pluto TV", "Kanopy", "Criterion Channel", "BBC iPlayer", "ITVX", "Channel 4", "NOW"],
    "de": ["RTL+", "WOW", "MagentaTV", "ARD Mediathek", "ARTE", "Prime Video", "Sky Go", "waipu.tv", "Pluto TV"],
    "fr": ["Prime Video", "Molotov", "arte.tv", "TF1+", "M6+", "OCS", "Max", "Pluto TV"],
    "es": ["Movistar Plus+", "Filmin", "Max", "Prime Video", "3Cat", "FlixOlé", "SkyShowtime", "ViX"],
    "ja": ["Prime Video", "Hulu", "Lemino", "dアニメストア", "FOD", "WOWOWオンデマンド", "TELASA"],
    "zh": ["优酷", "芒果TV", "搜狐视频", "咪咕视频", "西瓜视频", "1905电影网", "PP视频"],
    "ru": ["Кинопоиск", "Okko", "Иви", "Premier", "Wink"], "pt": ["RTP Play", "Prime Video", "Max"], "it": ["RaiPlay", "NOW", "Prime Video"],
    "nl": ["NPO Start", "Videoland", "Pathé Thuis"], "pl": ["Player.pl", "SkyShowtime", "Max"], "ko": ["티빙", "웨이브", "왓챠"],
}
for _lang, _titles in {
    "en": ["Watch {show} | {svc}", "{show} | {svc} Official Site", "Home - {svc}", "{svc}", "{film} | {svc}", "{show} - Season {n} | {svc}",
           "Continue watching · {show} · {svc}", "My List · {svc}"],
    "de": ["{show} ansehen | {svc}", "{show} | Offizielle {svc}-Website", "{svc}", "{film} | {svc}", "Weiterschauen · {show} · {svc}"],
    "fr": ["Regarder {show} | {svc}", "{show} | {svc} – Site officiel", "{svc}", "{film} | {svc}", "Reprendre · {show} · {svc}"],
    "es": ["Ver {show} | {svc}", "{show} | Sitio oficial de {svc}", "{svc}", "{film} | {svc}", "Seguir viendo · {show} · {svc}"],
    "ja": ["{show} | {svc}", "{show}を視聴 | {svc} 公式サイト", "{svc}", "{film} | {svc}", "続きを見る · {show} · {svc}"],
    "zh": ["{show}_{svc}", "{film}_{svc}", "{svc}", "{show} 全集 - {svc}", "继续观看 · {show} · {svc}"],
    "ru": ["{show} — смотреть онлайн в {svc}", "{svc}"], "pt": ["Assistir {show} | {svc}", "{svc}"], "it": ["Guarda {show} | {svc}", "{svc}"],
    "nl": ["Kijk {show} | {svc}", "{svc}"], "pl": ["Oglądaj {show} | {svc}", "{svc}"], "ko": ["{show} | {svc}", "{svc}"],
}.items():
    TITLES.setdefault(_lang, []).extend(_titles)
import pools as _pools
_pools.POOLS["show"]["en"] = sorted(set(_pools.POOLS["show"]["en"]) | {"Breaking Bad", "The Office", "Game of Thrones", "House of the Dragon", "Severance", "Succession", "The Crown",
                        "Shōgun", "The White Lotus", "Slow Horses", "Ted Lasso", "Wednesday", "Bridgerton", "Dark", "Babylon Berlin",
                        "Lupin", "Better Call Saul", "The Boys", "Reacher", "Fallout", "Yellowstone", "Peaky Blinders", "Fleabag",
                        "Only Murders in the Building", "Abbott Elementary", "The Penguin", "Baby Reindeer", "Ripley", "Sherlock",
                        "Doctor Who", "Grey's Anatomy", "Demon Slayer", "Jujutsu Kaisen", "Spy x Family", "One Piece",
                        "Attack on Titan", "Solo Leveling", "The Last of Us", "Euphoria", "Outlander", "The Witcher", "Vikings",
                        "Arcane", "Sex Education", "The Queen's Gambit", "Dexter", "Friends", "Seinfeld",
                        "The Simpsons", "Rick and Morty", "Blue Lock", "Chainsaw Man", "Dandadan", "Kaiju No. 8", "Mr. Robot"})

# Title shapes and player chrome streaming services share, with made-up service names.
TITLES["en"] += [
    "{site}", "{site} - Stream films and series", "{show} - Season {n} - {site}", "{show} | Stream on {site}", "{film} | {site}",
    "{film} ({year}) - where to watch - {site}", "{film} - teaser - {site}", "{show} S{n} E{n2} - {site}",
]
TITLES["de"] += ["{show} - Staffel {n} - {site}", "{site} - Filme und Serien", "{film} ({year}) - Stream - {site}"]
TITLES["fr"] += ["{show} - saison {n} - {site}", "{site} - films et séries", "{film} ({year}) en streaming - {site}"]
TITLES["es"] += ["{show} - Temporada {n} - {site}", "{site} - películas y series", "{film} ({year}) en streaming - {site}"]
TITLES["ja"] += ["{show} シーズン{n} | {site}", "{site} - 動画配信", "映画 {film} | {site}"]
TITLES["zh"] += ["{show} 第{n}季 - {site}", "{site} - 影视", "{film} 在线观看 - {site}"]
PAGES["en"] += ["Resume · Start over · Episodes · Audio and subtitles · Season {n} · Add to list",
                "Because you watched {show} · Trending now · New releases · Your list"]
PAGES["de"] += ["Fortsetzen · Von vorne · Folgen · Audio und Untertitel · Merkliste"]
PAGES["fr"] += ["Reprendre · Depuis le début · Épisodes · Audio et sous-titres · Ma liste"]
PAGES["es"] += ["Reanudar · Desde el principio · Episodios · Audio y subtítulos · Mi lista"]
PAGES["ja"] += ["続きから再生 · 最初から · エピソード · 音声と字幕 · マイリスト"]
PAGES["zh"] += ["继续播放 · 从头播放 · 剧集 · 音轨与字幕 · 加入片单"]
