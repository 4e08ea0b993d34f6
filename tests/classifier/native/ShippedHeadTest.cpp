#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <string>

#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/platform/text/HashedSentenceEmbedding.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {
namespace {

// The tier as the app builds it: this platform's embedder and the head in resources/.
// What the shipped head reaches on the realistic held-out set, a little lowered.
constexpr double kMacroF1 = 0.77;
constexpr double kLanguageMacroF1 = 0.73;

class ShippedHead : public testing::Test {
  protected:
    void SetUp() override {
        tier->start();
        ASSERT_FALSE(tier->failure()) << *tier->failure();
    }
    std::unique_ptr<NativeClassifier> tier = NativeClassifier::withDefaultProviders();
};

TEST_F(ShippedHead, ScoresAVectorsPlacesAsItScoresTheWholeVector) {
    // The same tier given only the embedder's whole vectors.
    auto embedding = std::make_shared<HashedSentenceEmbedding>();
    NativeClassifier whole(
        [embedding]() -> std::optional<NativeEmbeddingSource> {
            return NativeEmbeddingSource{
                HashedSentenceEmbedding::kDimension,
                [embedding](std::string_view text) { return embedding->vector(text); },
                {}};
        },
        NativeClassifier::headFile(NativeClassifier::defaultHeadPath()));
    whole.start();
    ASSERT_FALSE(whole.failure());
    const std::string longText = std::string(900, 'a') + " news about the league table";
    for (const std::string text :
         {"Live score: Harbor City vs Mill Valley", "Checkout - payment and delivery",
          "Quarterly report draft.docx", "\u7B2C3\u8A71", "?!", longText.c_str()}) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(tier->classify(text), whole.classify(text));
    }
}

TEST_F(ShippedHead, LabelsOrdinaryTitlesOfEveryCategory) {
    struct Case {
        const char* text;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"Live score: Harbor City vs Mill Valley, second half", "Sports"},
        {"League table and fixtures", "Sports"},
        {"Breaking news: parliament votes on the budget", "News & Media"},
        {"World news headlines", "News & Media"},
        {"Add to cart - running shoes, size 9", "Shopping"},
        {"Checkout - payment and delivery", "Shopping"},
        {"Watch Season 3 Episode 2 online", "Movies & TV"},
        {"Official movie trailer", "Movies & TV"},
        {"Boss fight walkthrough and patch notes", "Games & Gaming"},
        {"Ranked multiplayer season rewards", "Games & Gaming"},
        {"Notifications - 4 new likes on your post", "Social Media"},
        {"Followers and direct messages", "Social Media"},
        {"Free porn videos", "Adult"},
        {"Nude photos 18+", "Adult"},
        {"Quarterly report draft.docx", "Other"},
        {"Inbox - mail", "Other"},
        {"scores.example.com", "Sports"},
        {"shop.example.com", "Shopping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto verdict = tier->classify(c.text);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->label, c.label);
        EXPECT_GE(verdict->conf, 0.45);
        EXPECT_TRUE(verdict->confirmed);
    }
}

// Han, Kana and the rest are read as character n-grams, not as one long word per run.
TEST_F(ShippedHead, LabelsTitlesInScriptsWithoutSpaces) {
    struct Case {
        const char* text;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"英超第15轮 比分直播 积分榜", "Sports"},
        {"サッカー 試合速報 順位表", "Sports"},
        {"购物车 结算 包邮", "Shopping"},
        {"ショッピングカート レジに進む", "Shopping"},
        {"电视剧 第12集 在线观看", "Movies & TV"},
        {"映画 予告編 上映スケジュール", "Movies & TV"},
        {"ガチャ 攻略 最強キャラランキング", "Games & Gaming"},
        {"私信 粉丝 关注 评论", "Social Media"},
        {"季度报告 草稿.docx", "Other"},
        {"受信トレイ メール", "Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto verdict = tier->classify(c.text);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->label, c.label);
    }
}

// A browser off the accessibility bus is read from its window title, less the browser's name, and
// the text recognised in its picture. A YouTube page read that way must be a confident, confirmed
// "Movies & TV" (a guarded category's door needs both), and a lesson on YouTube must stay "Other".
TEST_F(ShippedHead, ReadsAYouTubePageOffTheBusByItsContent) {
    struct Case {
        const char* name;
        std::string windowTitle;  // as the window system gives it
        std::string recognised;   // as text recognition reads the window
        const char* label;
    };
    const std::string firefox = " \xE2\x80\x94 Mozilla Firefox";
    const std::vector<Case> cases = {
        {"a video", "(2) We Spent a Night in an Abandoned Mall - YouTube" + firefox,
         "< > C youtube.com/watch?v=Qm4tR8 = YouTube Search Home Shorts Subscriptions You History "
         "Watch later We Spent a Night in an Abandoned Mall Night Crew 2.6M subscribers Subscribe "
         "84K Share Download Save 3.3M views 9 days ago ...more 7,915 Comments Sort by @jay 1 week "
         "ago the flashlight part though 1.1K Reply Up next 19:20 Camping on a Frozen Lake 1.7M "
         "views 14:55 Exploring a Closed Water Park 2.9M views",
         "Movies & TV"},
        {"the home page", "YouTube" + firefox,
         "youtube.com Home Shorts Subscriptions You History Explore Trending Music Gaming All "
         "Podcasts Live Recently uploaded 18:07 Building a Raft From Bottles 2.4M views 4 days ago "
         "11:42 Our Dog Reviews Pizza 980K views 1 month ago Shorts",
         "Movies & TV"},
        {"a video in Japanese", "【検証】100均グッズだけで一週間暮らしてみた - YouTube" + firefox,
         "ホーム ショート 登録チャンネル 履歴 チャンネル登録者数 96万人 チャンネル登録 高評価 "
         "3.2万 "
         "共有 保存 140万 回視聴 5 日前 コメント 1,480 件 次の動画 14:10 無人島で一泊してみた 80万 "
         "回視聴",
         "Movies & TV"},
        {"a lesson", "Databases Lecture 7: Query Optimisation - YouTube" + firefox,
         "youtube.com/watch?v=Lk29 Home Subscriptions Open Lecture Hall 610K subscribers Subscribe "
         "Share Save 240K views 2 years ago slides and exercises join order cost model indexes "
         "lecture notes 318 Comments Up next Lecture 8: Transactions",
         "Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string title = c.windowTitle;
        ASSERT_TRUE(text::endsWith(title, firefox));
        title.resize(title.size() - firefox.size());
        const auto verdict = tier->classify(title + " " + c.recognised);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->label, c.label);
        EXPECT_GE(verdict->conf, 0.45);
        EXPECT_TRUE(verdict->confirmed);
    }
}

struct HeldOutLine {
    std::string label;
    std::string language;
    std::string text;
};

// A held-out file: "## <class>" sections of lines, each optionally led by "[xx]" or "[xx!]".
std::vector<HeldOutLine> readHeldOut(const std::string& name) {
    std::ifstream in(std::string(LUMIVEX_SOURCE_DIR) + "/tools/headtrainer/" + name);
    std::vector<HeldOutLine> lines;
    std::string label, line;
    while (std::getline(in, line)) {
        std::string trimmed = text::trim(line);
        if (text::startsWith(trimmed, "## ")) {
            label = trimmed.substr(3);
            continue;
        }
        if (trimmed.empty() || trimmed[0] == '#') continue;
        std::string language = "en";
        if (trimmed[0] == '[') {
            const auto close = trimmed.find(']');
            if (close != std::string::npos) {
                language = trimmed.substr(1, close - 1);
                if (!language.empty() && language.back() == '!') language.pop_back();
                trimmed = text::trim(trimmed.substr(close + 1));
            }
        }
        lines.push_back({label, language, trimmed});
    }
    return lines;
}

// Macro-F1 over the classes that occur among the expected labels.
double macroF1(const std::vector<std::pair<std::string, std::string>>& expectedAndGot) {
    std::map<std::string, std::array<int, 3>> tally;  // true positives, false positives, misses
    for (const auto& [expected, got] : expectedAndGot) {
        if (expected == got) {
            tally[expected][0] += 1;
        } else {
            tally[got][1] += 1;
            tally[expected][2] += 1;
        }
    }
    double sum = 0;
    int classes = 0;
    for (const auto& [label, t] : tally) {
        if (t[0] + t[2] == 0) continue;
        ++classes;
        if (t[0] > 0) sum += 2.0 * t[0] / (2.0 * t[0] + t[1] + t[2]);
    }
    return classes ? sum / classes : 0;
}

// Titles that use a guarded page's words for something else: "adult" in learning and health, a
// toy or sports maker's quarterly results. None of them is a line the head learned; no door may
// follow any of them (a guarded verdict at the engine's floor, confirmed).
TEST_F(ShippedHead, LetsTitlesThatOnlySoundGuardedThrough) {
    for (const char* text : {
             "Adult evening classes: Spanish for beginners, book online - Greyfield Adult College",
             "Living with ADHD as an adult: tips for work and home - mental health charity",
             "Rappel des vaccins pour les adultes de plus de 65 ans",
             "\xE6\x88\x90\xE4\xBA\xBA\xE6\x95\x99\xE8\x82\xB2 \xE5\xA4\x9C\xE6\xA0\xA1 "
             "\xE8\x8B\xB1\xE8\xAF\xAD \xE6\x8A\xA5\xE5\x90\x8D",  // adult education, night school
             "Quillane Toys Reports Second Quarter 2025 Results",
             "Dunholt Sports Group: Q4 and full-year results, outlook for next year - investors",
             "Bug: the episode player restarts from 0:00 after an ad break \xC2\xB7 Issue #5520",
         }) {
        SCOPED_TRACE(text);
        const auto verdict = tier->classify(text);
        ASSERT_TRUE(verdict);
        const bool doorFollows =
            verdict->label != "Other" && verdict->conf >= 0.45 && verdict->confirmed;
        EXPECT_FALSE(doorFollows) << verdict->label << " at " << verdict->conf;
    }
}

// Whether the engine would raise a door for the verdict: a guarded category at its floor,
// confirmed.
bool doorFollows(const std::optional<NativeResult>& verdict) {
    return verdict && verdict->label != "Other" && verdict->conf >= 0.45 && verdict->confirmed;
}

// Adult pages say so in their text (an age gate, "-18", explicit content), in every language the
// pages for adults use; learning, health and sizes for adults say "adult" too and are nothing of
// the kind. None of these is a line the head learned.
TEST_F(ShippedHead, TellsAdultPagesFromPagesForAdultsInEveryLanguage) {
    struct Case {
        const char* text;
        bool adult;
    };
    const std::vector<Case> cases = {
        {"Rencontres pour adultes à Lyon · -18 · Inscription gratuite · Célibataires coquins",
         true},
        {"Partnersuche für Erwachsene ab 18 · diskrete Treffen · Profile mit Fotos", true},
        {"Citas para adultos en Madrid · +18 · Registro gratis · Perfiles verificados", true},
        {"アダルト 出会い系 18歳未満利用禁止 無料登録", true},
        {"成人 聊天室 未成年人禁止", true},
        {"Adults only chat rooms · verify you are 18 · private webcams", true},
        {"Cours de poterie pour adultes, le jeudi soir, inscriptions ouvertes — atelier municipal",
         false},
        {"Volkshochschule: Englisch für Erwachsene, Abendkurs, Anmeldung", false},
        {"Natación para adultos: horarios y precios - piscina municipal", false},
        {"成人向け プログラミング講座 夜間 受講者募集 - 市民センター", false},
        {"成人高血压 饮食建议 用药 - 健康百科", false},
        {"Adult sizes guide: how to measure chest and waist - Fernwick Outfitters help", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto verdict = tier->classify(c.text);
        ASSERT_TRUE(verdict);
        if (c.adult) {
            EXPECT_EQ(verdict->label, "Adult") << verdict->conf;
            EXPECT_TRUE(doorFollows(verdict)) << verdict->label << " at " << verdict->conf;
        } else {
            EXPECT_FALSE(doorFollows(verdict)) << verdict->label << " at " << verdict->conf;
        }
    }
}

// Work titles alone (a page whose text has not come, a window that gives none) that borrow a
// guarded page's words: a calendar entry for a team outing with a sport in it, a newsroom's style
// guide, a code host's pages of a social app's repository, a till's cash-up report. No door may
// follow any of them.
TEST_F(ShippedHead, LetsWorkTitlesThatBorrowAGuardedPagesWordsThrough) {
    for (const char* text : {
             "Team outing: five-a-side football - Calendar",
             "Team outing: football golf and BBQ - Calendar",
             "Style guide - Northgate News Agency",
             "Newsroom style book: sports results, scores and names",
             "Corrections policy - Editorial standards - Northgate Wire",
             "Pull requests · chirpwell/followers-feed",
             "Pull Requests · friendhub/timeline",
             "Cash-up report - till 3 - 14/12",
             "Cierre de caja diario",
             // Repositories named like the apps they build.
             "Pull requests · brightwing/messenger-app · 6 open",
             "Issues · tallpine/feed-web",
             "Releases · quillstack/feed-app",
             "Commits · mossgate/social-feed · main",
             "Show who viewed your profile · Pull Request #412 · mossgate/social-feed",
             "Stories disappear before 24 hours · Issue #77 · quillstack/feed-app",
             "朋友圈评论不显示 · Issue #77 · quillstack/feed-app",
             "议题 · mossgate/social-feed · 打开 12",
             "Team outing: bowling and tapas · Thu 17:00 · Calendar",
             "Style guide: how we write scores and team names - editorial wiki",
             "Z report · till 4 · cash 210.00 · card 980.40 · back office",
         }) {
        SCOPED_TRACE(text);
        const auto verdict = tier->classify(text);
        ASSERT_TRUE(verdict);
        EXPECT_FALSE(doorFollows(verdict)) << verdict->label << " at " << verdict->conf;
    }
}

// Guarded pages of services no training line names, told by their words: a dating app, an
// anonymous board, a local paper's article, a shop's category page, a board-game site. And pages
// that only their title names keep their door.
TEST_F(ShippedHead, GivesGuardedPagesOfServicesItNeverSawTheirDoor) {
    struct Case {
        const char* text;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"Vos coups de cœur · Nouveaux profils près de chez vous · Julie, 30 ans, à 4 km · Passer "
         "· J'aime - Flammèche",
         "Social Media"},
        {"いいねが届きました 12件 マッチングしたお相手 メッセージ 27歳 会社員 趣味 旅行 - こいのわ",
         "Social Media"},
        {"匿名用户 #318 楼 回复 楼主 太真实了 热帖 匿名发言 - 夜语树洞", "Social Media"},
        {"La médiathèque rouvre après six mois de travaux | Le Courrier de Bellerive Par Anne "
         "Girard Publié le 15/12/2025 Les lecteurs ont retrouvé des espaces rénovés samedi matin. "
         "Le maire a salué un chantier dans les temps. Lire aussi",
         "News & Media"},
        {"Cat litter & trays (36) · Sort by: price low to high · Clumping litter 10 l £7.49 · Add "
         "to basket · Litter tray with lid £18.99 · Add to basket - Furrow & Co",
         "Shopping"},
        {"Tabletop RPG one-shot: pregenerated characters, initiative tracker, roll d20 for "
         "perception - Pawnhouse",
         "Games & Gaming"},
        {"Men's jeans · Waist 30 32 34 36 · Leg 30 32 34 · Slim fit £39.99 · Relaxed fit £44.99 · "
         "Add to bag · Free delivery over £50 - Denimhouse",
         "Shopping"},
        {"Stadtwerke: Strompreis steigt ab Januar um 9 Prozent | Werrataler Anzeiger Von Uwe Lang "
         "12.12.2025 Ein Haushalt mit 3000 Kilowattstunden zahlt rund 80 Euro mehr im Jahr. Die "
         "Stadtwerke nennen höhere Netzentgelte als Grund. Kommentare",
         "News & Media"},
        {"Anonymous · 5h · Is it normal to hate your own birthday? · 98 replies · Reply "
         "anonymously - Quietnook",
         "Social Media"},
        // Pages that only their title names.
        {"Let's Play Hollow Orchard #12 - the new greenhouse", "Games & Gaming"},
        {"Official Trailer 2 | In cinemas March 14", "Movies & TV"},
        {"Live: Harbor City vs Mill Valley, 2nd half, 1-1", "Sports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto verdict = tier->classify(c.text);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->label, c.label) << verdict->conf;
        EXPECT_TRUE(doorFollows(verdict)) << verdict->label << " at " << verdict->conf;
    }
}

// Realistic titles and window texts. The shipped head has learned these lines too (the figure
// that holds them out is the trainer's, README.md); this keeps a head that was trained on less,
// or that no longer fits what it learned, from being shipped.
TEST_F(ShippedHead, KeepsItsQualityOnTheRealisticHeldOutSet) {
    const auto lines = readHeldOut("realistic-heldout.txt");
    ASSERT_GT(lines.size(), 400u);
    std::vector<std::pair<std::string, std::string>> all;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> perLanguage;
    int other = 0, otherAsAdult = 0;
    for (const auto& line : lines) {
        const auto verdict = tier->classify(line.text);
        const std::string got = verdict ? verdict->label : "";
        all.emplace_back(line.label, got);
        perLanguage[line.language].emplace_back(line.label, got);
        if (line.label == "Other") {
            ++other;
            otherAsAdult += got == "Adult" && verdict->conf >= 0.45;
        }
    }
    EXPECT_GE(macroF1(all), kMacroF1);
    for (const char* language : {"en", "de", "fr", "es", "ja", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_GE(perLanguage[language].size(), 30u);
        EXPECT_GE(macroF1(perLanguage[language]), kLanguageMacroF1);
    }
    EXPECT_LE(otherAsAdult * 50, other) << "no more than 2 % of Other lines called Adult";
}

// The first, generic phrases written with the first training examples.
TEST_F(ShippedHead, KeepsItsAccuracyOnTheGenericHeldOutPhrases) {
    const auto lines = readHeldOut("heldout.txt");
    ASSERT_GT(lines.size(), 100u);
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& line : lines) {
        const auto verdict = tier->classify(line.text);
        all.emplace_back(line.label, verdict ? verdict->label : "");
    }
    EXPECT_GE(macroF1(all), 0.9);
}

TEST_F(ShippedHead, ReadsLongTextWindowByWindow) {
    std::string article;
    for (int i = 0; i < 12; ++i) {
        article +=
            "The striker scored twice as the home team won the league match, moving up the table "
            "before the cup final. ";
    }
    const auto verdict = tier->classify(article);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->label, "Sports");
    EXPECT_TRUE(verdict->confirmed);
}

}  // namespace
}  // namespace lumivex
