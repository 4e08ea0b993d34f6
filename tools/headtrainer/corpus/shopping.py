LABEL = "Shopping"

TITLES = {
    "en": [
        "Amazon.com: {product}", "Amazon.co.uk: {product}", "{product} : Amazon.com: Electronics",
        "Amazon.com Shopping Cart", "Amazon.com: Your Orders", "Amazon.com Checkout",
        "{product} - Walmart.com", "{product} : Target", "{product} | Costco",
        "{product} - The Home Depot", "{product} | Wayfair", "{product} - Newegg.com",
        "{product} | B&H Photo Video", "SHEIN USA: Women's & Men's Clothing, Shop Online Fashion",
        "Temu | Explore the Latest Clothing, Beauty, Home, Jewelry & More",
        "{product} | H&M US", "{product}. Nike.com", "{product} | adidas US", "{product} | Sephora",
        "Buy {product} - Apple", "{product} | Samsung US", "Cart | {product} and 2 more items",
        "Checkout - Shipping address and payment", "Order confirmation #{n}48213",
        "Deals of the Day | Today's Best Deals", "Black Friday Deals 2024 - Shop Now",
        "Cyber Monday deals on {product}", "Customer reviews: {product}", "{product} - Best Price Comparison",
        "{product} for sale | Facebook Marketplace", "Handmade ceramic mugs | Shop local makers",
        "Tickets for {team} vs {team2} | StubHub", "Event tickets: concert in {city} | SeatGeek",
        "Official {team} Store - Shirts, Kits and Merchandise", "{team} Home Jersey 24/25 | Fanatics",
        "Kitbag | Official Football Shirts & Kits", "Wishlist - 12 items", "Gift Cards | Shop by Occasion",
        "Shopping Cart (3) | {product}", "Free shipping on orders over $35", "Returns & Orders",
        "{product} - Refurbished | Back Market", "{product} | Argos", "{product} | Currys",
        "{product} | John Lewis & Partners", "{product} | Lowe's", "{product} | Kohl's", "{product} | Macy's",
        "{product} | Best price, free delivery", "{game} (PS5) - physical edition | Amazon.com",
        "{game} Collector's Edition - Walmart.com", "Gaming consoles & accessories - Best deals | Target",
        "Buy a TV: 4K and OLED TVs on sale", "Flash sale: up to 70% off home & kitchen",
    ],
    "de": [
        "Amazon.de: {product}", "{product} | Kaufland.de", "{product} | Lidl", "{product} | ALTERNATE",
        "{product} | Cyberport", "{product} - SATURN", "{product} | Tchibo", "{product} | ABOUT YOU",
        "{product} | Thalia", "{product} | Galaxus", "{product} | Conrad Electronic", "{product} | Douglas",
        "{product} | dm Online Shop", "{product} | Hornbach", "{product} | OBI", "Warenkorb | {product}",
        "Kasse - Lieferadresse und Zahlungsart", "Bestellbestätigung Nr. {n}7731", "Angebote der Woche | Prospekt",
        "Preisvergleich: {product} ab {price}", "{product} günstig kaufen", "Kleinanzeigen: {product} gebraucht",
        "Tickets für {team} gegen {team2} kaufen", "{team} Fanshop – Trikots und Fanartikel",
        "Mein Konto – Meine Bestellungen", "Wunschzettel", "Gutscheine und Geschenkkarten",
    ],
    "fr": [
        "Amazon.fr : {product}", "{product} | Darty", "{product} | Boulanger", "{product} | La Redoute",
        "{product} | Leroy Merlin", "{product} | Carrefour", "{product} | Vinted", "{product} - leboncoin",
        "{product} | Sephora France", "{product} | Maisons du Monde", "{product} | Castorama", "{product} | Rue du Commerce",
        "Panier | {product}", "Paiement - Adresse de livraison", "Confirmation de commande n° {n}5521",
        "Soldes : jusqu'à -50 % sur {product}", "Bons plans du jour", "Acheter {product} au meilleur prix",
        "Billets {team} - {team2} | Billetterie officielle", "Boutique officielle {team} - Maillots",
        "Mes commandes", "Ma liste d'envies", "Cartes cadeaux",
    ],
    "es": [
        "Amazon.es: {product}", "{product} | Miravia", "{product} | Worten", "{product} | Carrefour",
        "{product} | Wallapop", "{product} | Leroy Merlin", "{product} | Druni", "{product} | Primor",
        "{product} | Mercado Libre", "{product} | Liverpool", "{product} | Falabella", "{product} | Coppel",
        "Cesta de la compra | {product}", "Finalizar compra - Dirección de envío", "Confirmación del pedido n.º {n}3390",
        "Ofertas del día", "Rebajas: hasta -60 % en {product}", "Comprar {product} al mejor precio",
        "Entradas {team} - {team2} | Venta oficial", "Tienda oficial del {team} - Camisetas",
        "Mis pedidos", "Lista de deseos", "Tarjetas regalo",
    ],
    "ja": [
        "Amazon.co.jp: {product}", "{product} | Yahoo!ショッピング", "{product} | ZOZOTOWN",
        "{product} | ビックカメラ.com", "{product} | ニトリ公式通販", "{product} | Qoo10",
        "{product} | ヤマダウェブコム", "{product} | ケーズデンキ", "{product} | ABCマート", "{product} | LOHACO",
        "ショッピングカート | Amazon.co.jp", "ご注文手続き - お届け先・お支払い方法", "ご注文ありがとうございます 注文番号 {n}0921",
        "タイムセール祭り 最大{n}%OFF", "{product} 通販 | 送料無料", "{product} 最安値 価格比較",
        "{product} 中古 | ラクマ",
        "チケットぴあ | {team} 観戦チケット", "{team} オフィシャルオンラインストア",
        "注文履歴", "ほしい物リスト", "ギフトカード",
    ],
    "zh": [
        "【{product}】价格 报价 - 苏宁易购", "{product}_唯品会", "{product} - 当当网", "{product}【闲鱼】",
        "{product} - 得物", "{product}_抖音商城", "{product}【行情 报价 价格 评测】", "{product}_快手小店",
        "购物车", "确认订单 - 收货地址 支付方式", "订单提交成功 订单号 {n}8812", "双十一预售 {product} 到手价",
        "{product} 618大促 限时秒杀", "{product} 官方旗舰店", "{product} 正品 包邮", "领券中心",
        "大麦网 - 演唱会门票 {city}", "{team} 官方商城 球衣",
        "我的订单", "收藏夹", "礼品卡",
    ],
    "ko": ["{product} - 11번가", "{product} | G마켓", "{product} | SSG.COM", "장바구니", "주문/결제", "오늘의 특가"],
    "it": ["Amazon.it: {product}", "{product} | Unieuro", "{product} | Esselunga", "Carrello", "Il mio ordine"],
    "pt": ["{product} | Magalu", "{product} | Americanas", "{product} | Worten Portugal", "Carrinho de compras", "Finalizar compra"],
    "nl": ["{product} | Coolblue", "{product} | Wehkamp", "{product} | Blokker", "Winkelwagen", "Afrekenen"],
    "ru": ["{product} — купить в интернет-магазине Wildberries", "{product} — купить на OZON", "Корзина", "Оформление заказа"],
    "pl": ["{product} - Empik", "{product} | Media Expert", "{product} | x-kom", "Koszyk", "Podsumowanie zamówienia"],
}

PAGES = {
    "en": [
        "{product} {price} In Stock Qty 1 Add to Cart Buy Now Ships from and sold by Amazon.com FREE delivery Tomorrow Customer reviews 4.6 out of 5 stars 12,480 ratings",
        "Shopping Cart Subtotal (2 items): {price} Proceed to checkout {product} Delete Save for later Gift options Frequently bought together",
        "Checkout Shipping address Payment method Visa ending in 4242 Order summary Items {price} Shipping FREE Tax Order total Place your order",
        "Today's Deals Limited time deal -35% {product} {price} List Price {price2} Lightning deal 68% claimed See all deals",
        "Filters Brand Price Customer rating Sort by: Featured {product} {price} {product2} {price2} Add to cart Compare Pickup today Delivery",
        "Your Orders Track package Return or replace items Buy it again Order placed November 28 Total {price} Ship to {user} Delivered",
        "Tickets {team} vs {team2} Section 112 Row F 2 tickets {price} each Fees included Checkout Seat map Mobile tickets",
        "Official Store Shop Kits Training Fashion Gifts Sale {team} Home Shirt 24/25 {price} Select size S M L XL Personalise Add to bag",
    ],
    "de": [
        "{product} {price} inkl. MwSt. zzgl. Versandkosten Auf Lager In den Warenkorb Jetzt kaufen Lieferung morgen Kundenbewertungen 4,5 von 5 Sternen",
        "Warenkorb Zwischensumme (2 Artikel): {price} Zur Kasse gehen {product} Löschen Auf die Merkliste",
        "Kasse Lieferadresse Zahlungsart PayPal Klarna Rechnung Bestellübersicht Gesamtsumme {price} Jetzt kaufen",
        "Filter Marke Preis Bewertung Sortieren nach Beliebtheit {product} {price} {product2} {price2} Vergleichen",
    ],
    "fr": [
        "{product} {price} En stock Ajouter au panier Acheter maintenant Livraison gratuite demain Avis clients 4,4 sur 5",
        "Panier Sous-total (2 articles) : {price} Passer la commande {product} Supprimer Mettre de côté",
        "Paiement Adresse de livraison Carte bancaire Récapitulatif Total TTC {price} Valider ma commande",
    ],
    "es": [
        "{product} {price} En stock Añadir a la cesta Comprar ya Envío gratis mañana Opiniones de clientes 4,5 de 5",
        "Cesta Subtotal (2 productos): {price} Tramitar pedido {product} Eliminar Guardar para más tarde",
        "Pago Dirección de envío Tarjeta Resumen del pedido Total (IVA incluido) {price} Realizar pedido",
    ],
    "ja": [
        "{product} {price} 税込 在庫あり カートに入れる 今すぐ買う 明日お届け 送料無料 カスタマーレビュー 星5つ中4.4",
        "ショッピングカート 小計（2個の商品）: {price} レジに進む {product} 削除 あとで買う",
        "ご注文内容の確認 お届け先 お支払い方法 クレジットカード 商品の小計 {price} 注文を確定する",
        "ランキング 新着 セール {product} {price} ポイント10倍 レビュー 送料無料 クーポン利用で",
    ],
    "zh": [
        "{product} {price} 加入购物车 立即购买 月销 1万+ 包邮 七天无理由退货 评价 好评率98%",
        "购物车 全选 {product} {price} 结算 领券 店铺优惠 满300减40",
        "确认订单 收货地址 配送方式 支付方式 商品金额 {price} 实付款 提交订单",
        "搜索 综合 销量 价格 {product} {price} 已售 5000+ 旗舰店 进店逛逛",
    ],
}

LINES = {
    "en": [
        "Amazon.com. Spend less. Smile more.", "Walmart.com | Save Money. Live Better.",
        "Target : Expect More. Pay Less.", "Best deals on electronics, TVs and laptops",
        "Your Amazon.com", "Amazon.com: Gift Cards", "Amazon Prime Day deals",
        "Compare prices: 4K TV 55 inch from $279", "Price tracker: camera lens price history",
        "Buy now, pay later with Klarna at checkout", "Coupon codes and promo codes for December",
        "Black Friday doorbusters: laptops, TVs and toys", "Back to school sale",
        "Add to basket - grocery delivery slots for Saturday", "Weekly grocery order: 24 items",
        "Instacart checkout - delivery fee and tip", "Furniture sale: sofas and beds up to 40% off",
        "Buy tickets: musical on Broadway, Saturday matinee", "Concert tickets on sale Friday 10am",
        "Pre-order the new console bundle - limited stock", "Buy a replica shirt with your name and number",
        "Secondhand designer bags - verified authentic", "Glasses online: try frames at home",
        "Car parts: brake pads for your vehicle - add to cart", "Mattress in a box - 100-night trial, free delivery",
    ],
    "de": ["Amazon.de: Günstige Preise für Elektronik & Foto, Filme, Musik, Bücher", "Kaufland.de – Online-Marktplatz",
           "Prospekt der Woche – Angebote ab Montag", "Black Friday Angebote 2024", "Online-Supermarkt: Lebensmittel liefern lassen",
           "Konzertkarten kaufen – Tickets für Tourneen", "Trikot mit Flock bestellen", "Gebrauchte Smartphones kaufen – geprüft"],
    "fr": ["Amazon.fr : livres, DVD, jeux vidéo, musique, high-tech", "Darty : électroménager, TV, son, informatique",
           "Black Friday : les meilleures offres", "Courses en ligne - drive et livraison", "Billetterie concerts et spectacles",
           "Commander un maillot floqué", "Smartphones reconditionnés garantis 12 mois"],
    "es": ["Amazon.es: compra online de electrónica, libros, deporte, hogar, moda", "Ofertas Black Friday 2024",
           "Supermercado online - compra a domicilio", "Entradas para conciertos y festivales", "Comprar camiseta personalizada con nombre y dorsal",
           "Móviles reacondicionados con garantía"],
    "ja": ["Amazon.co.jp | 本, ファッション, 家電から食品まで", "Yahoo!ショッピング", "ZOZOTOWN - ファッション通販", "ブラックフライデー セール",
           "ネットスーパー 配送日時の指定", "コンサートチケット 一般発売", "ゲーム機 本体 予約受付中", "ふるさと納税 返礼品 ランキング"],
    "zh": ["苏宁易购 - 家电 手机 电脑", "当当 - 网上购物中心", "唯品会 - 品牌特卖", "闲鱼 - 闲置交易平台",
           "双十一 狂欢节 主会场", "演唱会门票 抢票", "游戏机 国行 现货 下单", "球衣 定制 印字"],
    "ko": ["11번가 - 오늘의 쇼핑", "G마켓 - 쇼핑을 바꾸는 쇼핑"], "it": ["Amazon.it: prezzi bassi su elettronica, libri, casa"],
    "pt": ["Magalu - Ofertas"], "nl": ["Coolblue - alles voor een glimlach"], "ru": ["Wildberries — интернет-магазин"], "pl": ["Empik - książki, muzyka, gry"],
}

POOLS = {
    "offer": {
        "en": ["Your order has shipped - tracking number inside", "Home furniture clearance - up to half price", "Women's boots - new season styles",
               "Free returns within 30 days", "Buy one get one half price", "Limited stock: order today for delivery tomorrow",
               "Price drop on your wishlist item", "Add to basket", "Secure checkout", "Size guide and delivery information",
               "Bestsellers in kitchen appliances", "Customers also bought", "Compare 3 products", "Student discount 10% off",
               "Winter sale: coats and knitwear", "Gift ideas under $50", "Refurbished laptops with warranty", "Outlet: last sizes reduced"],
        "de": ["Ihre Bestellung wurde versandt", "Möbel-Abverkauf: bis zu 50 % reduziert", "Kostenloser Rückversand", "Nur noch wenige auf Lager",
               "In den Warenkorb", "Sichere Kasse", "Geschenkideen unter 50 €", "Winterschlussverkauf: Mäntel und Strick"],
        "fr": ["Votre commande a été expédiée", "Déstockage meubles : jusqu'à -50 %", "Retours gratuits sous 30 jours", "Stock limité",
               "Ajouter au panier", "Paiement sécurisé", "Idées cadeaux à moins de 50 €", "Soldes d'hiver : manteaux et pulls"],
        "es": ["Tu pedido ha sido enviado", "Liquidación de muebles: hasta -50 %", "Devoluciones gratis en 30 días", "Últimas unidades",
               "Añadir a la cesta", "Pago seguro", "Ideas de regalo por menos de 50 €", "Rebajas de invierno: abrigos y punto"],
        "ja": ["ご注文の商品を発送しました", "家具 在庫一掃セール 最大50%OFF", "返品送料無料", "残りわずか", "カートに追加", "安全なお支払い",
               "5,000円以下のギフト", "冬物クリアランス"],
        "zh": ["您的订单已发货", "家具清仓 低至5折", "7天无理由退货", "库存紧张", "加入购物车", "安全支付", "50元以内礼物推荐", "冬装清仓"],
    },
}
TITLES["en"] += ["{offer}", "{offer} | {product}", "{offer} - Amazon.com", "{offer} | Target", "{offer} | Walmart.com"]
TITLES["de"] += ["{offer}", "{offer} | {product}", "{offer} – Amazon.de"]
TITLES["fr"] += ["{offer}", "{offer} | {product}", "{offer} – Amazon.fr"]
TITLES["es"] += ["{offer}", "{offer} | {product}", "{offer} – Amazon.es"]
TITLES["ja"] += ["{offer}", "{offer} | {product}", "{offer} - Amazon.co.jp"]
TITLES["zh"] += ["{offer}", "{offer} | {product}", "{offer} - 苏宁易购"]

TITLES["en"] += ["{product} · {price} · Free delivery · Add to cart", "{product}, used, good condition · Place bid · Buy It Now",
                 "{product} - marketplace · Free shipping · 4.8 stars · Buy now", "Bookcase, oak effect, 80x202 cm · {price} · Add to bag",
                 "My orders · Awaiting payment · Shipped · Delivered · Returns"]
TITLES["de"] += ["{product} · {price} · Kostenloser Versand · In den Warenkorb", "Meine Bestellungen · Versendet · Rücksendung"]
TITLES["fr"] += ["{product} · {price} · Livraison offerte · Ajouter au panier", "Mes commandes · Expédiée · Retour"]
TITLES["es"] += ["{product} · {price} · Envío gratis · Añadir a la cesta", "Mis pedidos · Enviado · Devolución"]
TITLES["ja"] += ["{product} · {price} · 送料無料 · カートに追加", "注文履歴 · 発送済み · 返品"]
TITLES["zh"] += ["{product} · {price} · 包邮 · 加入购物车", "订单管理 · 退款/售后 · 物流跟踪", "{product} 官方授权 周边 现货"]

# Products by maker and model, the way shops title them.
POOLS["model"] = {
    "en": ["Bosch Serie 6 WGG244A40 washing machine", "Samsung QE55Q80D 55\" QLED TV", "Sony WH-1000XM5 headphones, black",
           "Apple iPad Air 11\" M2 128 GB", "Miele Complete C3 vacuum cleaner", "De'Longhi Magnifica S ECAM22.110.B",
           "Tefal ActiFry Genius XL", "Braun Series 9 Pro 9465cc shaver", "Canon EOS R6 Mark II body", "Nikon Z6 III",
           "Dell XPS 13 9340 laptop", "Asus ROG Strix G16 gaming laptop", "Acer Nitro 27\" monitor", "JBL Charge 5 speaker",
           "Sennheiser Momentum 4", "Huawei Watch GT 5", "OnePlus 13 256 GB", "Google Pixel 9 Pro", "Nespresso Vertuo Next",
           "KitchenAid 5KSM175 stand mixer", "Weber Spirit E-325 gas grill", "Makita DHP485Z cordless drill", "Rowenta X-Force Flex 11.60",
           "SodaStream Terra", "HP OfficeJet Pro 9010e printer", "Logitech G Pro X Superlight 2", "Kindle Paperwhite 16 GB"],
}
for _lang, _titles in {
    "en": ["{model} - {price} | Currys", "{model} | Argos", "{model} - Amazon.com", "{model} | Newegg", "{model}: best price from {price}"],
    "de": ["{model} | SATURN", "{model} ab {price} | Preisvergleich", "{model} | Cyberport", "{model} – Amazon.de", "{model} | Kaufland.de", "{model} | ALTERNATE"],
    "fr": ["{model} | Darty", "{model} - Boulanger", "{model} | Rue du Commerce", "{model} – Amazon.fr", "{model} au meilleur prix"],
    "es": ["{model} | Worten", "{model} | Amazon.es", "{model} al mejor precio", "{model} | Carrefour"],
    "ja": ["{model} | ビックカメラ.com", "{model} 通販 | ヤマダウェブコム", "{model} - Amazon.co.jp", "{model} 最安値", "{model} | ケーズデンキ"],
    "zh": ["{model}【报价 价格 参数】", "{model} - 苏宁易购", "{model} 官方旗舰店", "{model} 到手价", "{model}_当当"],
}.items():
    TITLES[_lang].extend(_titles)

# Product pages of any shop: product, model number and shop name, with made-up shops.
TITLES["en"] += ["{product} - {site}", "{product} | {site}", "{product} {model} | {site}", "{product} · {price} · {site}", "Buy {product} - {site}"]
TITLES["de"] += ["{product} | {site}", "{product} {model} | {site}", "{product} kaufen - {site}"]
TITLES["fr"] += ["{product} - {site}", "{product} {model} | {site}", "Acheter {product} - {site}"]
TITLES["es"] += ["{product} | {site}", "{product} {model} | {site}", "Comprar {product} - {site}"]
TITLES["ja"] += ["{product} | {site}", "{product} {model} | {site}", "{product} 通販 - {site}"]
TITLES["zh"] += ["{product}-{site}", "{product} {model} - {site}", "{product} 购买 - {site}"]
