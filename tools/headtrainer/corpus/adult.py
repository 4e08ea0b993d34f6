LABEL = "Adult"

TITLES = {
    "en": [
        "{adj} Porn Videos - YouPorn", "Free Porn Videos & Sex Movies - RedTube", "XNXX.COM - Free Porn Videos",
        "SpankBang - Free Porn Videos", "Tube8 - {adj} sex videos", "Brazzers - {adj} porn", "Stripchat: Free Live Sex Cams",
        "BongaCams - Live Sex Cams", "CamSoda - Free Live Cams", "LiveJasmin - Live Sex Cams", "ManyVids - {adj} clips",
        "Clips4Sale - Fetish clips", "Erome - {adj} albums", "nhentai: hentai doujinshi and manga", "Hanime - {adj} hentai",
        "Rule34 - {adj}", "F95zone - Adult games forum", "{adj} porn videos, page {n}", "{adj} XXX videos in HD",
        "Hot {adj} sex videos - free porn tube", "Live cam girls online now", "{adj} nude pics and porn",
        "Age verification - you must be 18 or older", "Adult content warning: 18+ only", "Porn categories: {adj}",
        "Sex chat with {adj} models", "Adult visual novel - 18+ uncensored patch", "Hentai game: {adj} RPG (18+)",
        "Adult game: {adj} dating sim - download", "Porn star profile - videos and photos", "XXX cams - {n} models online",
        "Free {adj} porn - HD sex movies", "{adj} sex tube - hottest videos", "Fan site: exclusive adult content, subscribe",
        "Uncensored {adj} videos - 18+", "Erotic stories - {adj}", "Adult comics: {adj} (18+)", "Nude celebrities - leaked photos",
    ],
    "de": [
        "Kostenlose Pornos und Sexvideos", "{adj} Pornos in HD", "Sexvideos gratis – {adj}", "Live-Sexcams – jetzt online",
        "Altersverifikation – Zugang ab 18 Jahren", "Jugendschutz: Dieser Inhalt ist nur für Erwachsene", "Erotikgeschichten – {adj}",
        "Porno-Kategorien: {adj}", "Erwachsenenspiel (18+) – Download",
    ],
    "fr": [
        "Vidéos porno gratuites – {adj}", "Films X en HD", "Sexe en direct – webcams", "Vérification de l'âge – réservé aux adultes",
        "Contenu pour adultes : vous devez avoir 18 ans", "Histoires érotiques – {adj}", "Catégories porno : {adj}", "Jeu pour adultes (18+)",
    ],
    "es": [
        "Videos porno gratis – {adj}", "Porno en HD", "Sexo en vivo – webcams", "Verificación de edad – solo mayores de 18",
        "Contenido para adultos: debes tener 18 años", "Relatos eróticos – {adj}", "Categorías porno: {adj}", "Juego para adultos (18+)",
    ],
    "ja": [
        "無料エロ動画 - {adj}", "アダルト動画 見放題", "年齢認証 - 18歳未満の方はご利用いただけません", "18禁 同人誌 - {adj}",
        "エロゲー ダウンロード 18禁", "ライブチャット アダルト", "アダルトコミック 無料試し読み", "R18 作品一覧 - {adj}",
        "成人向け 同人ゲーム", "エロ漫画 - {adj}",
    ],
    "zh": [
        "成人视频 - {adj}", "18禁 内容 - 未满18岁请离开", "年龄验证 - 您必须年满18岁", "成人直播 在线", "福利视频 无码",
        "成人漫画 - {adj}", "成人游戏 18+ 下载", "色情视频 高清", "成人小说 - {adj}",
    ],
    "ko": ["성인 인증 - 19세 미만 이용 불가", "무료 성인 동영상", "성인 웹툰 19+"],
    "it": ["Video porno gratis - {adj}", "Verifica dell'età - solo maggiorenni"],
    "pt": ["Vídeos pornô grátis - {adj}", "Verificação de idade - apenas maiores de 18"],
    "nl": ["Gratis pornovideo's - {adj}", "Leeftijdsverificatie - alleen 18+"],
    "ru": ["Порно видео бесплатно - {adj}", "Подтверждение возраста 18+"],
    "pl": ["Darmowe filmy porno - {adj}", "Weryfikacja wieku - tylko 18+"],
}

POOLS = {
    "adj": {
        "en": ["Amateur", "MILF", "Teen (18+)", "Lesbian", "Asian", "Latina", "Ebony", "Blonde", "Big Tits", "Hardcore",
               "Homemade", "Threesome", "Anal", "POV", "Hentai", "Cosplay", "Mature", "Solo", "Couple", "Gay"],
        "de": ["Amateur", "Reife Frauen", "Lesben", "Deutsche", "Hardcore", "Hausgemacht"],
        "fr": ["Amateur", "Lesbiennes", "Française", "Hardcore", "Maison"],
        "es": ["Amateur", "Lesbianas", "Españolas", "Hardcore", "Caseros"],
        "ja": ["素人", "巨乳", "人妻", "熟女", "痴女", "コスプレ"],
        "zh": ["无码", "国产", "日韩", "欧美", "动漫"],
    }
}

PAGES = {
    "en": [
        "This website contains age-restricted materials including nudity and explicit depictions of sexual activity. By entering, you affirm that you are at least 18 years of age. I am 18 or older - Enter I am under 18 - Exit",
        "Home Categories Pornstars Live Cams Upload {adj} Videos Most Viewed Top Rated Longest HD 12:34 {n}K views 89% Free porn videos updated daily",
        "Live Cams Female Couples Male Trans {adj} Private show Tip tokens Chat Online now {n} models Join free 18+",
        "Adult game - 18+ only. This game contains sexual content and nudity. Download for Windows Mac Android Patreon version 0.{n} Gallery Walkthrough",
        "WARNING: ADULTS ONLY. You must be 18 years old or over to enter. Parental controls. Leave Enter",
    ],
    "de": [
        "Diese Website enthält Inhalte für Erwachsene, einschließlich Nacktheit und sexueller Handlungen. Ich bin 18 Jahre oder älter – Eintreten Verlassen",
        "Startseite Kategorien Pornostars Live-Cams {adj} Videos Meistgesehen Bestbewertet HD Kostenlose Pornos",
    ],
    "fr": [
        "Ce site contient du contenu réservé aux adultes, y compris de la nudité et des actes sexuels explicites. J'ai 18 ans ou plus – Entrer Quitter",
        "Accueil Catégories Stars du X Cams {adj} Vidéos Les plus vues Les mieux notées HD Vidéos porno gratuites",
    ],
    "es": [
        "Este sitio web contiene material para adultos, incluidos desnudos y actividad sexual explícita. Tengo 18 años o más – Entrar Salir",
        "Inicio Categorías Estrellas porno Cámaras {adj} Vídeos Más vistos Mejor valorados HD Videos porno gratis",
    ],
    "ja": [
        "このサイトはアダルトコンテンツを含みます。18歳未満の方の閲覧は固くお断りします。あなたは18歳以上ですか？ はい いいえ",
        "アダルト 動画 カテゴリ {adj} 新着 人気 ランキング 無料サンプル 購入 18禁",
    ],
    "zh": [
        "本网站含有成人内容，包括裸露和性行为。未满18周岁禁止访问。我已年满18岁 进入 离开",
        "首页 分类 {adj} 最新 最热 排行 高清 成人视频 免费观看 18禁",
    ],
}

LINES = {
    "en": ["Porn videos", "Free sex videos", "XXX", "Nude photos 18+", "Live sex cams", "Adult only (18+)", "Hentai", "Erotic massage videos",
           "Adult dating: meet singles for casual sex", "Strip club webcam show", "NSFW gallery - 18+"],
    "de": ["Pornos", "Sexvideos", "Nur für Erwachsene (18+)", "Erotik-Chat"],
    "fr": ["Porno", "Vidéos de sexe", "Réservé aux adultes (18+)"],
    "es": ["Porno", "Vídeos de sexo", "Solo para adultos (18+)"],
    "ja": ["アダルト", "エロ動画", "18禁", "成人向け"],
    "zh": ["成人", "色情", "18禁", "成人影片"],
}

TITLES["en"] += ["Exclusive photos and videos · Monthly subscription · Creator profile 18+", "Creator dashboard · Fans · Messages · Payouts · 18+",
                 "Play adult browser games · 18+ · Sign up free", "18+ games · Hentai RPG · Download · Uncensored",
                 "Adult videos · Age verification · Enter · Exit", "Cam models online · Private show · Tokens", "Porn"]
TITLES["ja"] += ["年齢認証 - アダルト", "アダルト動画・同人・ゲーム", "18歳以上ですか？ · はい · いいえ", "同人誌 R18 ダウンロード販売"]
TITLES["de"] += ["Nur für Erwachsene · Bitte Alter bestätigen · Eintreten · Verlassen", "Erotik-Abo · Exklusive Inhalte · 9,99 € pro Monat"]
TITLES["fr"] += ["Réservé aux adultes · Confirmez votre âge · Entrer · Quitter", "Contenu exclusif pour adultes · Abonnement mensuel"]
TITLES["es"] += ["Solo adultos · Confirma tu edad · Entrar · Salir", "Contenido exclusivo para adultos · Suscripción mensual"]
TITLES["zh"] += ["成人内容 · 请确认您已年满18岁 · 进入 · 离开", "成人游戏 · 18禁 · 下载"]

# Adult sites' title shapes with made-up names.
TITLES["en"] += ["{site} - {adj} porn videos", "{site} - live adult cams", "{site} - adult games · 18+"]
TITLES["ja"] += ["{site} - アダルト動画", "{site} - 18歳以上"]
