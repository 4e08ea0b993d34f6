LABEL = "Social Media"

TITLES = {
    "en": [
        "Facebook", "(3) Facebook", "{user} | Facebook", "Messenger | Facebook", "(12) Messenger", "Watch | Facebook",
        "Groups | Facebook", "{topic} group | Facebook", "Notifications | Facebook", "Memories | Facebook",
        "TikTok - Make Your Day", "{user} (@{handle}) | TikTok", "{topic} | TikTok Search", "For You | TikTok",
        "LinkedIn", "(5) Feed | LinkedIn", "{user} | LinkedIn", "Messaging | LinkedIn", "(8) Notifications | LinkedIn",
        "Pinterest", "{topic} ideas | Pinterest", "{user} (@{handle}) - Profile | Pinterest",
        "Snapchat", "Snapchat Web", "Telegram Web", "Telegram: {topic} chat", "{user} - Telegram",
        "Threads", "@{handle} on Threads", "{user} (@{handle}) • Threads, Say more",
        "Signal", "Messages for web", "Nextdoor - {city} neighbourhood feed", "Quora - {topic}",
        "Community posts - {user}", "Lemmy - {topic} community",
        "BeReal. Your friends for real.", "Clubhouse - {topic} room", "Fediverse timeline - {topic}",
        "Comments on: {topic} | Facebook", "{user} shared a post", "{user} replied to your comment",
        "Chats | Messenger", "Stories | Facebook", "Reels | Facebook", "Friends requests (4)",
        "{user} posted in {topic} | Facebook", "Discover people | LinkedIn", "Inbox (9) - Direct messages",
    ],
    "de": [
        "Facebook – anmelden oder registrieren", "(4) Facebook", "{user} | Facebook", "Gruppen | Facebook",
        "Benachrichtigungen | LinkedIn", "{user} | LinkedIn", "Nachrichten | LinkedIn", "TikTok – Für dich",
        "{user} (@{handle}) | TikTok", "Jodel – {city}", "Telegram Web", "Threads – @{handle}",
        "Pinterest – {topic} Ideen", "Kommentare zu: {topic}", "{user} hat einen Beitrag geteilt", "Chats | Messenger",
    ],
    "fr": [
        "Facebook – Connexion ou inscription", "(4) Facebook", "{user} | Facebook", "Groupes | Facebook",
        "Notifications | LinkedIn", "{user} | LinkedIn", "Messagerie | LinkedIn", "TikTok – Pour toi",
        "{user} (@{handle}) | TikTok", "Telegram Web", "Threads – @{handle}", "Pinterest – idées {topic}",
        "Commentaires : {topic}", "{user} a partagé une publication", "Discussions | Messenger",
    ],
    "es": [
        "Facebook – Entrar o registrarse", "(4) Facebook", "{user} | Facebook", "Grupos | Facebook",
        "Notificaciones | LinkedIn", "{user} | LinkedIn", "Mensajes | LinkedIn", "TikTok – Para ti",
        "{user} (@{handle}) | TikTok", "Telegram Web", "Threads – @{handle}", "Pinterest – ideas de {topic}",
        "Comentarios: {topic}", "{user} compartió una publicación", "Chats | Messenger",
    ],
    "ja": [
        "Facebook", "{user} | Facebook", "TikTok - おすすめ", "{user} (@{handle}) | TikTok", "Threads - @{handle}",
        "pixiv", "{user} - pixiv", "#{topic} - pixiv", "Ameba - {user}のブログ", "5ちゃんねる - {topic}スレ",
        "はてなブックマーク - 人気エントリー", "note - {user}", "Pinterest - {topic}",
        "LinkedIn - {user}", "Telegram Web", "通知 | Threads", "{user}さんの投稿へのコメント",
    ],
    "zh": [
        "抖音-记录美好生活", "{user}的抖音 - 抖音", "快手 - 拥抱每一种生活", "{user}的快手主页", "{topic}吧 - 百度贴吧",
        "百度贴吧 - 全球领先的中文社区", "{user}的个人主页 - 抖音",
        "私信 - 抖音", "消息通知", "{topic}话题 - 快手", "{user} - Telegram", "Facebook", "{user} | LinkedIn领英",
        "LinkedIn 领英", "{topic} - 贴吧", "评论区：{topic}", "关注 粉丝 获赞",
    ],
    "ko": ["{user}님의 스토리", "Facebook", "TikTok - 추천", "{user} | LinkedIn", "텔레그램 웹", "{topic} 갤러리 - 디시인사이드", "에브리타임"],
    "it": ["Facebook", "{user} | Facebook", "TikTok - Per te", "{user} | LinkedIn", "Messaggi | Messenger"],
    "pt": ["Facebook", "{user} | Facebook", "TikTok - Para você", "{user} | LinkedIn", "Mensagens | Messenger"],
    "nl": ["Facebook", "{user} | Facebook", "TikTok - Voor jou", "{user} | LinkedIn", "Berichten | Messenger"],
    "ru": ["Одноклассники", "{user} | Одноклассники", "TikTok — Рекомендации", "Telegram Web", "Сообщения"],
    "pl": ["Facebook", "{user} | Facebook", "TikTok - Dla Ciebie", "{user} | LinkedIn", "Wiadomości | Messenger"],
}

POOLS = {
    "handle": {"en": ["emma.j", "liamcarter", "sofi_mtz", "noah.w", "olivia.b", "mason_lee", "chloe.ng", "dan_kim_", "travelwithava", "cookingwithmia"]},
    "topic": {
        "en": ["Home decor", "Vegan recipes", "Dog owners UK", "Street photography", "Running club", "Local buy and sell",
               "Parents of toddlers", "Gardening tips", "Tiny house living", "DIY crafts", "Book club", "Wedding ideas",
               "Hiking Pacific Northwest", "Photography", "Memes", "Skincare routine", "Travel hacks"],
        "de": ["Wohnideen", "Vegane Rezepte", "Hundebesitzer Berlin", "Laufgruppe", "Garten", "DIY", "Buchclub"],
        "fr": ["Déco maison", "Recettes végétariennes", "Propriétaires de chiens", "Randonnée", "Jardinage", "Bricolage"],
        "es": ["Decoración", "Recetas veganas", "Perros", "Senderismo", "Jardinería", "Manualidades"],
        "ja": ["イラスト", "猫", "カフェ巡り", "料理", "旅行", "ファッション", "推し活"],
        "zh": ["美食", "旅行", "穿搭", "宠物", "健身", "考研", "数码"],
        "ko": ["여행", "맛집", "고양이"],
    },
}

PAGES = {
    "en": [
        "Home Watch Marketplace Groups Gaming What's on your mind, {user2}? {user} 2h · Shared with Public Like Comment Share 24 comments 3 shares Write a comment… People you may know Add friend",
        "For You Following Friends LIVE Upload {user} @{handle} Follow 1.2M followers 18.4M likes #fyp #{topic} original sound 12.3K comments Share",
        "Home My Network Jobs Messaging Notifications Start a post {user} • 1st Product designer 3d I'm happy to share that I'm starting a new position! 482 reactions 57 comments Repost Send",
        "Chats Search Messenger {user} Active now You: see you tomorrow! {user2} sent a photo Type a message… Seen",
        "Notifications All Mentions {user} liked your post. {user2} commented: so good! {user3} started following you. You have 5 new followers.",
        "Posts Replies Media Likes {user} @{handle} Joined March 2019 842 Following 12.1K Followers Follow Message Pinned post Reply Repost Like Views",
        "Stories Reels Create story {user} Add to story Suggested for you Sponsored Birthdays {user2}'s birthday is today Contacts",
        "Boards Pins Saved {topic} 312 Pins Save Share More ideas like this Follow {user}",
        "Group · Private · 48.2K members Join group Discussion Featured Events Media {topic} Admin post: rules of the group Like Comment",
    ],
    "de": [
        "Startseite Watch Marketplace Gruppen Was machst du gerade, {user2}? {user} 2 Std. Gefällt mir Kommentieren Teilen 24 Kommentare Personen, die du kennen könntest",
        "Startseite Mein Netzwerk Jobs Nachrichten Mitteilungen Beitrag beginnen {user} Ich freue mich, mitteilen zu können, dass ich eine neue Position antrete! 482 Reaktionen",
        "Für dich Folge ich LIVE {user} @{handle} Folgen 1,2 Mio. Follower Likes Kommentare Teilen",
        "Chats Suche {user} Aktiv Du: bis morgen! Nachricht schreiben… Gesehen",
    ],
    "fr": [
        "Accueil Watch Marketplace Groupes Quoi de neuf, {user2} ? {user} 2 h J'aime Commenter Partager 24 commentaires Vous connaissez peut-être",
        "Accueil Réseau Emplois Messagerie Notifications Commencer un post {user} Je suis heureux de vous annoncer ma nouvelle fonction ! 482 réactions",
        "Pour toi Abonnements LIVE {user} @{handle} S'abonner 1,2 M d'abonnés J'aime Commentaires Partager",
    ],
    "es": [
        "Inicio Watch Marketplace Grupos ¿Qué estás pensando, {user2}? {user} 2 h Me gusta Comentar Compartir 24 comentarios Personas que quizá conozcas",
        "Inicio Mi red Empleos Mensajes Notificaciones Crear publicación {user} ¡Me complace compartir que empiezo un nuevo puesto! 482 reacciones",
        "Para ti Siguiendo LIVE {user} @{handle} Seguir 1,2 M seguidores Me gusta Comentarios Compartir",
    ],
    "ja": [
        "おすすめ フォロー中 LIVE {user} @{handle} フォロー フォロワー 120万 いいね コメント シェア #{topic}",
        "ホーム 通知 メッセージ ブックマーク プロフィール {user} 2時間 いいね コメント 再投稿 返信する フォローする",
        "ランキング 新着 フォロー {topic} イラスト {user} ブックマーク いいね！ コメント 作品を投稿",
    ],
    "zh": [
        "推荐 关注 朋友 直播 {user} @{handle} 关注 粉丝 120万 获赞 评论 分享 #{topic}",
        "首页 消息 私信 通知 {user} 2小时前 点赞 评论 转发 回复 关注 粉丝",
        "进吧 看帖 {topic}吧 关注 帖子 回复 楼主 沙发 精品 发表回复",
    ],
}

LINES = {
    "en": [
        "Facebook - log in or sign up", "TikTok - Make Your Day", "LinkedIn: Log In or Sign Up", "Pinterest",
        "Snapchat", "Telegram Web", "Threads", "Messenger", "Nextdoor", "Quora", "Lemmy", "BeReal.",
        "Someone tagged you in a photo", "You have 7 unread messages", "New follower request",
        "Your friend went live: tap to watch", "Comment thread: 312 replies", "Trending hashtags today",
        "Suggested accounts to follow", "Direct messages - 2 new", "Your story has 54 views",
        "Memes group: weekly meme dump", "Fan account: edits and fan art" , "Influencer's profile: 2.3M followers",
        "Group chat: weekend plans", "Poll in the community: which photo should I post?",
    ],
    "de": ["Facebook – anmelden", "LinkedIn: Anmelden", "TikTok", "Jodel – die Community in deiner Nähe", "Du hast 3 neue Nachrichten",
           "Neue Freundschaftsanfrage", "Dein Beitrag hat 120 Likes", "Gruppenchat: Wochenende"],
    "fr": ["Facebook – connexion", "LinkedIn : S'identifier", "TikTok", "Vous avez 3 nouveaux messages", "Nouvelle demande d'ami",
           "Votre publication a 120 J'aime"],
    "es": ["Facebook – iniciar sesión", "LinkedIn: Iniciar sesión", "TikTok", "Tienes 3 mensajes nuevos", "Nueva solicitud de amistad",
           "Tu publicación tiene 120 me gusta"],
    "ja": ["pixiv", "Ameba", "5ちゃんねる", "はてなブックマーク", "note", "新着メッセージ 3件", "フォローリクエストがあります",
           "あなたの投稿に120件のいいね"],
    "zh": ["抖音", "快手", "百度贴吧", "你有3条新私信", "新增关注", "你的作品获得了120个赞", "评论回复"],
    "ko": ["디시인사이드", "에브리타임", "새 메시지 3개"], "ru": ["Одноклассники", "Новые сообщения: 3"],
}

POOLS["post"] = {
    "en": ["Trending: posts about the heatwave", "Popular communities to join", "{user} commented on your photo", "{user} mentioned you in a comment",
           "{user} and 12 others liked your post", "New message from {user}", "{user} sent you a friend request", "{user} is live now",
           "Your post is getting more engagement than usual", "{user} shared a reel", "Reply to {user}'s story", "People you may know",
           "Suggested posts", "Followers: 1,204 Following: 310", "Repost with your thoughts", "What's happening?", "Community notes",
           "Voice message from {user}", "Group call ended", "Pinned message in the group chat"],
    "de": ["{user} hat dein Foto kommentiert", "{user} hat dich in einem Kommentar erwähnt", "Neue Nachricht von {user}",
           "{user} hat dir eine Freundschaftsanfrage geschickt", "{user} ist jetzt live", "Personen, die du kennen könntest", "Was gibt's Neues?"],
    "fr": ["{user} a commenté votre photo", "{user} vous a mentionné dans un commentaire", "Nouveau message de {user}",
           "{user} vous a envoyé une invitation", "{user} est en direct", "Vous connaissez peut-être", "Quoi de neuf ?"],
    "es": ["{user} comentó tu foto", "{user} te mencionó en un comentario", "Nuevo mensaje de {user}", "{user} te envió una solicitud de amistad",
           "{user} está en directo", "Personas que quizá conozcas", "¿Qué está pasando?"],
    "ja": ["{user}さんがあなたの写真にコメントしました", "{user}さんがあなたをメンションしました", "{user}さんから新着メッセージ",
           "{user}さんがライブ配信中", "知り合いかも", "いまどうしてる？", "{user}さんがあなたをフォローしました"],
    "zh": ["{user}评论了你的照片", "{user}在评论中@了你", "{user}给你发来一条私信", "{user}正在直播", "可能认识的人", "有什么新鲜事？", "{user}关注了你"],
}
TITLES["en"] += ["{post}", "{post} | Facebook", "{post} | LinkedIn", "{post} | TikTok", "{post} | Threads", "{post} - Messenger"]
TITLES["de"] += ["{post}", "{post} | Facebook", "{post} | LinkedIn"]
TITLES["fr"] += ["{post}", "{post} | Facebook", "{post} | LinkedIn"]
TITLES["es"] += ["{post}", "{post} | Facebook", "{post} | LinkedIn"]
TITLES["ja"] += ["{post}", "{post} | Threads", "{post} | TikTok"]
TITLES["zh"] += ["{post}", "{post} - 抖音", "{post} - 快手"]

# What a social app shows around its feed.
TITLES["en"] += ["Home / Feed", "Notifications", "Messages", "Chats · Type a message · online · last seen today at 07:55",
                 "Explore · Reels · Messages · Notifications · Create · Profile", "Post · Reply · Repost · Quote · Like · Bookmark · Share",
                 "{user} (@{handle}) · Posts · Replies · Media · Follow", "Following · For you · What's happening",
                 "Communities · Channels · Direct Messages · Add a server", "#general · Channels · Voice · Members online",
                 "Discussion thread: {topic} · 412 comments · Upvote · Reply", "Match discussion: {team} vs {team2} · 1.2k comments · Forum",
                 "Ask the community: which laptop should I buy? · 58 comments", "Best of the week in r-style forum: {topic}",
                 "Dashboard · Reblog · Like · Following · Tags you follow", "Chats · Calls · Status · Communities · Archived",
                 "Stories · Add to story · Suggested for you", "{user} on Threads: \"coffee first, then code\""]
TITLES["de"] += ["Startseite", "Mitteilungen", "Nachrichten", "Chats · Nachricht schreiben · online · zuletzt online heute um 08:40",
                 "Beitrag · Antworten · Teilen · Gefällt mir", "Diskussion: {topic} · 120 Kommentare", "Für dich · Folge ich · Was passiert gerade?"]
TITLES["fr"] += ["Accueil", "Notifications", "Messages", "Discussions · Écrire un message · en ligne · vu aujourd'hui à 08:40",
                 "Publier · Répondre · Partager · J'aime", "Discussion : {topic} · 120 commentaires", "Pour vous · Abonnements · Quoi de neuf ?"]
TITLES["es"] += ["Inicio", "Notificaciones", "Mensajes", "Chats · Escribe un mensaje · en línea · últ. vez hoy a las 08:40",
                 "Publicar · Responder · Compartir · Me gusta", "Debate: {topic} · 120 comentarios", "Para ti · Siguiendo · ¿Qué está pasando?"]
TITLES["ja"] += ["ホーム", "通知", "メッセージ", "トーク · 友だち · メッセージを入力 · 送信 · 既読", "おすすめ · フォロー中 · いまどうしてる？",
                 "ポスト · リポスト · いいね · ブックマーク · 返信", "{user}さんの投稿: 「新しいカフェ見つけた」", "タイムライン · ノート · リアクション"]
TITLES["zh"] += ["首页", "消息", "通知", "聊天 · 通讯录 · 发现 · 我 · 发送", "关注 · 推荐 · 热门 · 同城", "转发 · 评论 · 点赞 · 收藏",
                 "如何评价{topic}？ - 问答社区", "{topic}｜我的日常记录 - 笔记", "{user}：周末去爬山了 · 评论 · 点赞"]

# Networks by name, with the title formats they share.
POOLS["net"] = {
    "en": ["Facebook", "TikTok", "LinkedIn", "Pinterest", "Snapchat", "Telegram", "Threads", "Signal", "Viber", "Nextdoor", "Quora",
           "Lemmy", "Flickr", "DeviantArt", "Behance", "Dribbble", "VSCO", "Goodreads", "Meetup", "Truth Social", "Gab", "MeWe",
           "Hive Social", "Damus", "Warpcast", "Yubo", "ShareChat", "Kwai", "Messenger", "Clubhouse", "BeReal", "Cara", "Substack Notes"],
    "de": ["Facebook", "TikTok", "LinkedIn", "Jodel", "Telegram", "Threads", "Pinterest", "Stayfriends", "Messenger"],
    "fr": ["Facebook", "TikTok", "LinkedIn", "Yubo", "Skyrock", "Telegram", "Threads", "Pinterest", "Messenger"],
    "es": ["Facebook", "TikTok", "LinkedIn", "Menéame", "Taringa", "Telegram", "Threads", "Pinterest", "Messenger"],
    "ja": ["Facebook", "TikTok", "pixiv", "Ameba", "note", "はてな", "5ちゃんねる", "Threads", "Pinterest", "GREE"],
    "zh": ["抖音", "快手", "百度贴吧", "陌陌", "Soul", "即刻", "脉脉", "探探", "Telegram", "Facebook"],
    "ko": ["에브리타임", "디시인사이드", "블라인드", "Facebook", "TikTok"],
    "ru": ["Одноклассники", "Telegram", "Дзен", "TikTok"],
    "pt": ["Facebook", "Kwai", "TikTok", "Telegram"], "it": ["Facebook", "TikTok", "Telegram"], "nl": ["Facebook", "TikTok", "Telegram"],
    "pl": ["Facebook", "TikTok", "Wykop"],
}
for _lang, _titles in {
    "en": ["Home - {net}", "Home / {net}", "(2) Home | {net}", "{user} (@{handle}) / {net}", "{user} (@{handle}) • {net} photos and videos",
           "Notifications · {net}", "Messages · {net}", "{net}", "{user} on {net}: \"{post}\"", "{topic} community · {net}", "Explore · {net}",
           "Feed | {net}", "Profile · {user} · {net}", "Direct messages - {net}", "Chats - {net}"],
    "de": ["Startseite - {net}", "{user} (@{handle}) / {net}", "Mitteilungen · {net}", "Nachrichten · {net}", "{net}", "{user} auf {net}: „{post}“"],
    "fr": ["Accueil - {net}", "{user} (@{handle}) / {net}", "Notifications · {net}", "Messages · {net}", "{net}", "{user} sur {net} : « {post} »"],
    "es": ["Inicio - {net}", "{user} (@{handle}) / {net}", "Notificaciones · {net}", "Mensajes · {net}", "{net}", "{user} en {net}: «{post}»"],
    "ja": ["ホーム - {net}", "{user}(@{handle}) / {net}", "通知 · {net}", "メッセージ · {net}", "{net}", "{net}ユーザーの{user}さん: 「{post}」"],
    "zh": ["首页 - {net}", "{user}(@{handle}) - {net}", "消息 · {net}", "私信 · {net}", "{net}", "{net} 上的 {user}：“{post}”"],
    "ko": ["홈 - {net}", "{net}", "알림 · {net}"], "ru": ["Главная - {net}", "{net}", "Сообщения · {net}"],
    "pt": ["Página inicial - {net}", "{net}", "Mensagens · {net}"], "it": ["Home - {net}", "{net}"], "nl": ["Startpagina - {net}", "{net}"],
    "pl": ["Strona główna - {net}", "{net}"],
}.items():
    TITLES.setdefault(_lang, []).extend(_titles)

# Shapes many social services share, with made-up names: profiles, posts, forum threads, group
# chats, feeds and notifications.
TITLES["en"] += [
    "{user} (@{handle}) on {site}", "\"{post}\" - {user} on {site}", "{site} - Home feed", "(7) {site}", "{site} - Notifications (5)",
    "@{handle} - {site} profile", "{site}", "{site} Chat - {user}", "Thread: {topic} · {n}2 replies - {site} forum",
    "{topic} megathread - {site} community", "Anyone else {topic}? · discussion · {site}", "{topic} server · #off-topic - {site}",
    "{site} group: {topic}", "Saved posts - {site}", "Followers of {user} - {site}",
]
TITLES["de"] += ["{user} (@{handle}) auf {site}", "{site} - Startseite", "Thread: {topic} · Antworten - {site} Forum", "(7) {site}", "{site} Gruppe: {topic}"]
TITLES["fr"] += ["{user} (@{handle}) sur {site}", "{site} - Fil d'accueil", "Discussion : {topic} · réponses - forum {site}", "(7) {site}", "Groupe {site} : {topic}"]
TITLES["es"] += ["{user} (@{handle}) en {site}", "{site} - Inicio", "Hilo: {topic} · respuestas - foro {site}", "(7) {site}", "Grupo de {site}: {topic}"]
TITLES["ja"] += ["{user}(@{handle})さん | {site}", "{site} - ホーム", "【{topic}】みんなで語るスレ | {site}", "{site} - 通知", "{user}さんのプロフィール - {site}"]
TITLES["zh"] += ["{user}(@{handle})的主页 - {site}", "{site} - 首页", "{topic} 讨论串 | {site}社区", "{site} - 消息", "{topic} 话题广场 - {site}"]
PAGES["en"] += [
    "Home · Latest · Following · Write a post · Trending topics · Suggested accounts",
    "Feed · Stories · Groups · Messages · Notifications · Your profile · Add story",
    "Direct messages · {user} · typing… · Send · Voice note · Photo",
    "Best · New · Top · Reply · Share · Save · {n}.1k points · {n}7 comments",
    "Posts · Replies · Likes · {n}.7K followers · {n}3 following · Follow back",
]
PAGES["de"] += ["Start · Neueste · Folge ich · Beitrag schreiben · Vorgeschlagene Konten", "Direktnachrichten · {user} · schreibt… · Senden"]
PAGES["fr"] += ["Accueil · Récents · Abonnements · Écrire un post · Comptes suggérés", "Messages privés · {user} · écrit… · Envoyer"]
PAGES["es"] += ["Inicio · Recientes · Siguiendo · Escribir una publicación · Cuentas sugeridas", "Mensajes directos · {user} · escribiendo… · Enviar"]
PAGES["ja"] += ["ホーム · 最新 · フォロー中 · 投稿する · おすすめユーザー", "ダイレクトメッセージ · {user} · 入力中… · 送信"]
PAGES["zh"] += ["首页 · 最新 · 关注 · 发帖 · 推荐用户", "私信 · {user} · 正在输入… · 发送 · 语音"]

# Feeds, timelines, notifications and chats read from windows that are no browser: terminal
# clients and text editors, as recognition gives them (no page title, no address).
NATIVE = {
    "en": [
        "$ feedcli home  @juniper_k · 5m  the sunset from my balcony tonight, no filter  ↺ 4 ★ 31  @ottilie.r · 22m  who else is still awake  ↺ 1 ★ 9",
        "timeline (12 new)  @ravi_m · 1h  new haircut, be honest  140 likes  37 replies  @bea · 2h  my toddler named the cat Spaghetti  2.3K likes",
        "notes.txt - Editor  posts to answer: @hannah_w asked what camera I use; @leo replied to my story; 3 new followers since yesterday",
        "Mentions  @gracie_l mentioned you in a reply  @tomasz liked your reply  @yuki_t reposted your photo  @ines followed you back",
        "For you  Following  @sam_writes · 4h  thread 1/7 on why nobody texts back anymore  980 reposts  12K likes  Show this thread",
        "Group chat: cousins (9)  Aunt Rosa sent a sticker  Mateo: lmaooo  Lucia: who posted that pic of me  You: not me  seen by 6",
        "[12/40] posted by moonlit_fox · 3h  My first attempt at latte art  8.9K points  240 comments  reply  share  award",
        "~ $ social-tui notifications  ★ @kofi_a favourited your post  ↺ @mei boosted your post  + @dr_ellis followed you  @ana_p: haha same",
        "scroll-log.md  - 23:40 watched reels for 20 min  - liked @chefnina's pasta video (41K likes)  - commented on @dylan_runs' race photo",
        "Stories  @marta_s 2h  @joel.b 5h  Your story  Add to story  Seen by 142  Replies  Send message",
        "Trending for you  #SundayScaries  #PlantParent  #FitCheck  Who to follow  @studio.ivy  Follow  @bakedbyben  Follow",
        "Inbox  @carlos_v: did u see my post??  @carlos_v: the one with the dog  You: yes it's so cute  @carlos_v reacted 😂",
        "xterm  timeline refreshed  @priyanka_d: can't believe this went viral, 50K likes on a photo of my lunch  @zed: congrats on being famous",
        "Home · 9 new posts  Jonas Berg updated his profile picture · 3h  Like · Comment · Share  Suggested groups  Join",
    ],
    "de": [
        "Terminal  Startseite  @mira_k · vor 40 Min.  Kaffee und Regen, perfekter Sonntag  ↺ 3 ★ 22  @felix · vor 1 Std.  Wer geht heute noch joggen?",
        "feed.txt – Texteditor  Beiträge: @anna_m hat dein Foto kommentiert; @jonas folgt dir jetzt; 12 neue Gefällt mir für dein Video",
        "Benachrichtigungen  @lea hat deinen Beitrag geteilt  @max_b gefällt deine Antwort  @sophie hat dich erwähnt",
    ],
    "fr": [
        "Terminal  Accueil  @jules_r · il y a 20 min  Premier jour de neige à Grenoble  ↺ 6 ★ 44  @manon · il y a 1 h  Qui regarde le match ce soir ?",
        "fil.txt – Éditeur  publications : @claire a commenté ta photo ; @theo s'est abonné ; 30 J'aime sur ta story",
    ],
    "es": [
        "Terminal  Inicio  @marta_g · hace 15 min  Domingo de paella con la familia  ↺ 7 ★ 52  @dani · hace 1 h  ¿Quién se apunta al concierto?",
        "muro.txt – Editor  publicaciones: @sofia comentó tu foto; @iker empezó a seguirte; 45 me gusta en tu historia",
    ],
    "ja": [
        "ターミナル  タイムライン  @hana_illust · 1時間前  新作のイラスト描きました  いいね 980  リポスト 64  @ken · 2時間前  ラーメン食べた",
        "メモ.txt  通知: @yuna があなたの投稿にいいねしました  @taro がフォローしました  返信 3件",
    ],
    "zh": [
        "终端  首页  @小雨 · 1小时前  今天做了红烧肉  点赞 860  转发 40  评论 32  @大伟 · 2小时前  求推荐好看的剧",
        "笔记.txt  通知：@晓晓 赞了你的动态  @阿明 关注了你  新评论 5 条",
    ],
}
for _lang, _lines in NATIVE.items():
    LINES.setdefault(_lang, []).extend(_lines)
