// headtrainer: trains the native tier's linear head over this platform's sentence embedding.
//
//   headtrainer train <examples.txt>... <head.json>  train on the examples and write the head
//   headtrainer check <head.json> <examples.txt>     classify labelled examples with a head and
//   report per class, per language and on the hard cases
//   headtrainer crossvalidate <examples.txt>...      the same report for folds grouped by service:
//   every fold is classified by a head trained on the other folds, and no service has lines on
//   both sides
//   headtrainer ship <head.json> <training.txt>... --held-out <set.txt>...
//                                                    the grouped cross-validation over every
//   file; then each held-out set classified by a head trained on the training lines that name no
//   service of any held-out set; then the head trained on every line of every file, written out
//   --verdicts <out.tsv>   (crossvalidate, ship) every line's verdict in the cross-validation
//   --without <file.txt>   (crossvalidate) the file's lines take their part in the folds but are
//                          neither trained on nor classified: the figure without it, same folds
//
// Example files hold sections: a line "## <class>" names the class of the lines below it; blank
// lines and other lines starting with "#" are skipped. A line may start with its language,
// "[de] ..." or, for a hard case, "[de!] ..."; lines without one count as English. A file
// "<name>.txt" may have beside it "<name>-services.txt", the services its lines name, one a line.
// Training is deterministic: the same examples give the same head, byte for byte.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/text/HashedSentenceEmbedding.h"
#include "lumivex/platform/text/Text.h"

using namespace lumivex;

namespace {

// Training settings of the shipped head; the command line may change the penalty, the steps, the
// dropout, the class weights and the offset on "Other"'s intercept (below).
// The weight penalty (not on the biases) is light: dropout does most of the holding back, and a
// heavier penalty let more guarded pages of services no line names through (README.md).
constexpr double kL2 = 3e-8;
constexpr int kIterations = 1500;  // full-batch Adam steps
// The head is the mean of the weights of the last steps, not the last step's: dropout's draws make
// each step's weights wander about the solution, and their mean calls fewer work pages guarded
// for as many doors.
constexpr int kAveragedSteps = 500;
// The share of a window's places left out of each step, a different draw every step: the head
// cannot lean on a few words that a page of a service it has never seen may well not have.
constexpr double kDropout = 0.8;
constexpr double kLearningRate = 0.05;  // Adam step size
constexpr double kBeta1 = 0.9;
constexpr double kBeta2 = 0.999;
constexpr double kEpsilon = 1e-8;
// Each class weighs the same in the loss however many lines it has, times its weight here (1 for
// a class not named). "Other" weighs more: a work page called guarded sends the person away from
// their work, where a guarded page called "Other" is only let through; news pages, the class
// most often missed, a little more.
constexpr std::pair<std::string_view, double> kClassWeights[] = {{"Other", 12.0},
                                                                 {"News & Media", 1.3}};

// The share of the training lines that come again with their services' names swapped for made-up
// ones (see renamedCopies): none for the shipped head.
constexpr double kRenamed = 0;

// Added to "Other"'s intercept once a head is trained: where the head, trained with a light
// penalty, still calls too many work pages guarded, this moves it back to the rate it is held to
// (README.md) with fewer doors lost than a heavier "Other" in the loss would cost.
constexpr double kOtherOffset = 1.0;

constexpr int kFolds = 5;          // folds of the grouped cross-validation
constexpr double kFloor = 0.45;    // the confidence floor the engine uses with this tier
constexpr unsigned kMostJobs = 3;  // heads trained at once (the machine is shared)

// The settings a training runs with: the constants above unless the command line says otherwise
// (--l2, --iterations, --dropout, --weight, --other-offset), so a figure can be taken for other
// settings on the same folds.
struct Settings {
    double l2 = kL2;
    int iterations = kIterations;
    double dropout = kDropout;
    double renamed = kRenamed;
    double otherOffset = kOtherOffset;
    double renamedOther = -1;   // the share for "Other" lines; below 0 the same as the others'
    bool masked = false;        // the names left out rather than swapped
    bool renamedWords = false;  // only the words of names, wherever they stand
    std::map<std::string, double, std::less<>> classWeight{std::begin(kClassWeights),
                                                           std::end(kClassWeights)};
};
Settings settings;

struct Example {
    std::size_t label = 0;  // index into the class list
    std::string text;
    std::string language = "en";
    bool hard = false;
    std::size_t source = 0;  // which of the files read
    int line = 0;            // its line in that file
};

// Takes a leading "[xx]" or "[xx!]" off the line into the example.
void takeLanguage(Example& example) {
    const std::string& line = example.text;
    if (line.size() < 4 || line[0] != '[') return;
    const auto close = line.find(']');
    if (close == std::string::npos || close > 12) return;
    std::string tag = line.substr(1, close - 1);
    if (!tag.empty() && tag.back() == '!') {
        example.hard = true;
        tag.pop_back();
    }
    if (tag.empty()) return;
    example.language = tag;
    example.text = text::trim(line.substr(close + 1));
}

// The kinds of work page the false alarms are counted by, each with the words that tell it (in
// lower case, in the six languages, "|" between words). A line's kind is the first whose word it
// holds; a work page of none of them counts under "other".
struct WorkKind {
    const char* name;
    std::string_view words;
};

constexpr WorkKind kWorkKinds[] = {
    {"mail",
     "inbox|e-mail|email|mail -|mail ·| mail|mail:|compose|unread|posteingang|boîte de "
     "réception|courriel|bandeja de entrada|correo|受信トレイ|メール|收件箱|邮件|邮箱"},
    {"review",
     "pull request|merge request|pull-request|merge-request|code review|review|diff|commit|merged|"
     "changes requested|issue #|issues|issue tracker|pipeline|workflow run|ci |build #|build log|"
     "tests passed|test run|demande de fusion|revue de code|solicitud de|revisión|プルリクエスト|"
     "マージリクエスト|レビュー|コミット|拉取请求|合并请求|代码审查|代码评审|提交|流水线"},
    {"Q&A",
     "asked|answer|question|votes|how do i|how to|why does|frage|antwort|réponse|pregunta|"
     "respuesta|質問|回答|问题|提问|问答"},
    {"code",
     ">>>|def |class |import |function|return|();|()|=>|.py|.js|.ts|.cpp|.rs|.go|.java|python|"
     "javascript|typescript|rust|c++|golang|java|sql|api|sdk|documentation|reference|tutorial|"
     "docs|developer|programming|compiler|terminal|repl|dokumentation|anleitung|programmier|"
     "tutoriel|programmation|documentación|programación|チュートリアル|ドキュメント|"
     "リファレンス|プログラミング|入門|文档|教程|编程|参考"},
    {"documents",
     "spreadsheet|sheet|.xlsx|.xls|.csv|.ods|.docx|.doc|.pdf|.pptx|report|slides|budget|invoice|"
     "draft|word|excel|tabelle|bericht|dokument|tableur|rapport|feuille|classeur|hoja de "
     "cálculo|informe|documento|スプレッドシート|表計算|報告|資料|表格|报告|报表|文件"},
};

std::string workKindOf(std::string_view line) {
    const std::string lower = text::lowercase(line);
    for (const auto& kind : kWorkKinds) {
        std::string_view words = kind.words;
        while (!words.empty()) {
            const auto bar = words.find('|');
            if (lower.find(words.substr(0, bar)) != std::string::npos) return kind.name;
            words = bar == std::string_view::npos ? std::string_view() : words.substr(bar + 1);
        }
    }
    return "other";
}

struct Sparse {
    std::vector<std::pair<std::size_t, double>> entries;
};

std::vector<std::string> classList() {
    return {kNativeSupportedClasses.begin(), kNativeSupportedClasses.end()};
}

bool readExamples(const std::string& path, std::vector<Example>& out) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "headtrainer: can't read " << path << "\n";
        return false;
    }
    const auto classes = classList();
    std::optional<std::size_t> current;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string trimmed = text::trim(line);
        if (trimmed.empty()) continue;
        if (text::startsWith(trimmed, "## ")) {
            const std::string name = text::trim(trimmed.substr(3));
            const auto found = std::find(classes.begin(), classes.end(), name);
            if (found == classes.end()) {
                std::cerr << path << ":" << number << ": unknown class \"" << name << "\"\n";
                return false;
            }
            current = static_cast<std::size_t>(found - classes.begin());
            continue;
        }
        if (trimmed[0] == '#') continue;
        if (!current) {
            std::cerr << path << ":" << number << ": example before any \"## <class>\" line\n";
            return false;
        }
        Example example{*current, trimmed};
        example.line = number;
        takeLanguage(example);
        if (!example.text.empty()) out.push_back(std::move(example));
    }
    return true;
}

bool readAll(const std::vector<std::string>& paths, std::vector<Example>& out) {
    for (std::size_t source = 0; source < paths.size(); ++source) {
        const std::size_t first = out.size();
        if (!readExamples(paths[source], out)) return false;
        for (std::size_t i = first; i < out.size(); ++i) out[i].source = source;
    }
    return true;
}

// Every window the native tier would score, as a unit vector, with its example's class.
void featurize(const std::vector<const Example*>& examples, std::vector<Sparse>& rows,
               std::vector<std::size_t>& labels) {
    HashedSentenceEmbedding embedding;
    const auto dim = static_cast<std::size_t>(HashedSentenceEmbedding::kDimension);
    for (const auto* example : examples) {
        for (const auto& window : NativeClassifier::windows(example->text)) {
            const auto vector = embedding.vector(window);
            if (!vector) continue;
            const auto unit = NativeClassifier::unitVector(*vector, dim);
            if (!unit) continue;
            Sparse row;
            for (std::size_t i = 0; i < dim; ++i) {
                if ((*unit)[i] != 0) row.entries.emplace_back(i, (*unit)[i]);
            }
            rows.push_back(std::move(row));
            labels.push_back(example->label);
        }
    }
}

std::string number(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", x);
    return buffer;
}

// A trained head: the weights place by place (the classes' weights of one place side by side),
// and one bias per class.
struct Weights {
    std::vector<double> byPlace, bias;
};

// Whether dropout leaves out a window's place in a step: a hash of the three, so that training
// stays the same run after run.
bool dropped(int step, std::size_t row, std::size_t entry, double dropout) {
    std::uint64_t h = (static_cast<std::uint64_t>(step) << 40) ^
                      (static_cast<std::uint64_t>(row) << 12) ^ static_cast<std::uint64_t>(entry);
    h += 0x9e3779b97f4a7c15ULL;  // splitmix64's finaliser
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return static_cast<double>(h >> 11) * 0x1.0p-53 < dropout;
}

std::vector<Example> renamedCopies(const std::vector<const Example*>& examples);

// Multinomial logistic regression with balanced class weights (times the settings' weights) and an
// L2 penalty, by full-batch Adam. `name` leads the progress lines.
std::optional<Weights> fit(const std::vector<const Example*>& examples, const std::string& name) {
    const std::size_t K = classList().size();
    const auto D = static_cast<std::size_t>(HashedSentenceEmbedding::kDimension);

    const std::vector<Example> copies = renamedCopies(examples);
    std::vector<const Example*> lines = examples;
    for (const auto& copy : copies) lines.push_back(&copy);
    std::vector<Sparse> rows;
    std::vector<std::size_t> labels;
    featurize(lines, rows, labels);
    const std::size_t N = rows.size();
    if (N == 0) {
        std::cerr << name << ": no usable examples\n";
        return std::nullopt;
    }

    // Each class weighs the same in total, however many examples it has, times its weight.
    std::vector<std::size_t> perClass(K, 0);
    for (auto label : labels) perClass[label] += 1;
    for (std::size_t k = 0; k < K; ++k) {
        if (perClass[k] == 0) {
            std::cerr << name << ": no examples of \"" << classList()[k] << "\"\n";
            return std::nullopt;
        }
    }
    std::vector<double> classWeight(K, 1.0);
    for (std::size_t k = 0; k < K; ++k) {
        if (const auto found = settings.classWeight.find(classList()[k]);
            found != settings.classWeight.end())
            classWeight[k] = found->second;
    }
    std::vector<double> weight(N);
    for (std::size_t i = 0; i < N; ++i) {
        weight[i] = classWeight[labels[i]] /
                    (static_cast<double>(K) * static_cast<double>(perClass[labels[i]]));
    }

    // The weights of one place lie side by side: a row's few places are read whole.
    std::vector<double> W(D * K, 0.0), b(K, 0.0);
    std::vector<double> mW(D * K, 0.0), vW(D * K, 0.0), mb(K, 0.0), vb(K, 0.0);
    std::vector<double> gW(D * K), gb(K), logits(K), g(K);
    double loss = 0;
    // The sums of the weights of the steps averaged, and how many steps they hold.
    const int firstAveraged = std::max(1, settings.iterations - kAveragedSteps + 1);
    std::vector<double> sumW(D * K, 0.0), sumB(K, 0.0);
    int averaged = 0;
    // A window's places this step: those dropout keeps, scaled up to keep their expected sum.
    std::vector<std::pair<std::size_t, double>> kept;
    const double keptScale = 1 / (1 - settings.dropout);
    for (int step = 1; step <= settings.iterations; ++step) {
        std::fill(gW.begin(), gW.end(), 0.0);
        std::fill(gb.begin(), gb.end(), 0.0);
        loss = 0;
        for (std::size_t i = 0; i < N; ++i) {
            std::copy(b.begin(), b.end(), logits.begin());
            const auto& entries = rows[i].entries;
            if (settings.dropout > 0) {
                kept.clear();
                for (std::size_t e = 0; e < entries.size(); ++e) {
                    if (dropped(step, i, e, settings.dropout)) continue;
                    kept.emplace_back(entries[e].first, entries[e].second * keptScale);
                }
            }
            const auto& use = settings.dropout > 0 ? kept : entries;
            for (const auto& [j, x] : use) {
                const double* w = W.data() + j * K;
                for (std::size_t k = 0; k < K; ++k) logits[k] += w[k] * x;
            }
            const double largest = *std::max_element(logits.begin(), logits.end());
            double sum = 0;
            for (std::size_t k = 0; k < K; ++k) sum += std::exp(logits[k] - largest);
            loss -= weight[i] * (logits[labels[i]] - largest - std::log(sum));
            for (std::size_t k = 0; k < K; ++k) {
                const double p = std::exp(logits[k] - largest) / sum;
                g[k] = weight[i] * (p - (k == labels[i] ? 1.0 : 0.0));
                gb[k] += g[k];
            }
            for (const auto& [j, x] : use) {
                double* gw = gW.data() + j * K;
                for (std::size_t k = 0; k < K; ++k) gw[k] += g[k] * x;
            }
        }
        for (std::size_t n = 0; n < D * K; ++n) {
            loss += 0.5 * settings.l2 * W[n] * W[n];
            gW[n] += settings.l2 * W[n];
        }
        const double c1 = 1 - std::pow(kBeta1, step);
        const double c2 = 1 - std::pow(kBeta2, step);
        auto adam = [&](double& w, double& m, double& v, double gradient) {
            m = kBeta1 * m + (1 - kBeta1) * gradient;
            v = kBeta2 * v + (1 - kBeta2) * gradient * gradient;
            w -= kLearningRate * (m / c1) / (std::sqrt(v / c2) + kEpsilon);
        };
        for (std::size_t n = 0; n < D * K; ++n) adam(W[n], mW[n], vW[n], gW[n]);
        for (std::size_t k = 0; k < K; ++k) adam(b[k], mb[k], vb[k], gb[k]);
        if (step >= firstAveraged) {
            for (std::size_t n = 0; n < D * K; ++n) sumW[n] += W[n];
            for (std::size_t k = 0; k < K; ++k) sumB[k] += b[k];
            ++averaged;
        }
        if (step % 500 == 0) std::cerr << name << ": step " << step << ", loss " << loss << "\n";
    }
    for (std::size_t n = 0; n < D * K; ++n) W[n] = sumW[n] / averaged;
    for (std::size_t k = 0; k < K; ++k) {
        b[k] = sumB[k] / averaged;
        if (classList()[k] == "Other") b[k] += settings.otherOffset;
    }
    std::cerr << name << ": trained on " << examples.size() << " examples and " << copies.size()
              << " renamed copies (" << N << " windows), final loss " << loss << "\n";
    return Weights{std::move(W), std::move(b)};
}

// A head's logits for every window the native tier would score of a text, class by class.
std::vector<std::vector<double>> windowLogits(const Weights& weights, const std::string& text) {
    const std::size_t K = classList().size();
    const auto D = static_cast<std::size_t>(HashedSentenceEmbedding::kDimension);
    HashedSentenceEmbedding embedding;
    std::vector<std::vector<double>> out;
    for (const auto& window : NativeClassifier::windows(text)) {
        const auto vector = embedding.vector(window);
        if (!vector) continue;
        const auto unit = NativeClassifier::unitVector(*vector, D);
        if (!unit) continue;
        std::vector<double> logits(weights.bias);
        for (std::size_t j = 0; j < D; ++j) {
            if ((*unit)[j] == 0) continue;
            for (std::size_t k = 0; k < K; ++k)
                logits[k] += weights.byPlace[j * K + k] * (*unit)[j];
        }
        out.push_back(std::move(logits));
    }
    return out;
}

// The head file: "classes", "dim", one row of "coef" per class, "intercept".
std::string headJson(const Weights& weights) {
    const auto classes = classList();
    const std::size_t K = classes.size();
    const auto D = static_cast<std::size_t>(HashedSentenceEmbedding::kDimension);
    std::ostringstream out;
    out << "{\"classes\":[";
    for (std::size_t k = 0; k < K; ++k) out << (k ? "," : "") << "\"" << classes[k] << "\"";
    out << "],\"dim\":" << D << ",\"coef\":[";
    for (std::size_t k = 0; k < K; ++k) {
        out << (k ? ",\n[" : "\n[");
        for (std::size_t j = 0; j < D; ++j)
            out << (j ? "," : "") << number(weights.byPlace[j * K + k]);
        out << "]";
    }
    out << "],\n\"intercept\":[";
    for (std::size_t k = 0; k < K; ++k) out << (k ? "," : "") << number(weights.bias[k]);
    out << "]}\n";
    return out.str();
}

bool writeFile(const std::string& path, const std::string& json) {
    PosixFileSystem files;
    if (const auto error = files.writeAtomically(path, json, 0644)) {
        std::cerr << "headtrainer: can't write " << path << ": " << error->message << "\n";
        return false;
    }
    std::cerr << "wrote " << path << "\n";
    return true;
}

// The native tier over a head given as the head file's text, as the app loads it.
std::unique_ptr<NativeClassifier> tierOf(std::string headJsonText) {
    auto tier = std::make_unique<NativeClassifier>(
        NativeClassifier::embeddingProvider(std::make_shared<HashedSentenceEmbedding>()),
        [json = std::move(headJsonText)]() -> std::optional<std::string> { return json; });
    tier->start();
    if (tier->failure()) {
        std::cerr << "headtrainer: " << *tier->failure() << "\n";
        return nullptr;
    }
    return tier;
}

struct Tally {
    int truePositive = 0, falsePositive = 0, falseNegative = 0;
    double precision() const {
        return truePositive + falsePositive ? double(truePositive) / (truePositive + falsePositive)
                                            : 0;
    }
    double recall() const {
        return truePositive + falseNegative ? double(truePositive) / (truePositive + falseNegative)
                                            : 0;
    }
    double f1() const {
        const double p = precision(), r = recall();
        return p + r > 0 ? 2 * p * r / (p + r) : 0;
    }
};

// Right answers and the macro-F1 over the classes that occur among `expected` lines.
struct Scores {
    int right = 0, total = 0;
    std::map<std::string, Tally> perClass;
    void add(const std::string& expected, const std::string& got) {
        ++total;
        if (got == expected) {
            ++right;
            perClass[expected].truePositive += 1;
        } else {
            perClass[expected].falseNegative += 1;
            perClass[got].falsePositive += 1;
        }
    }
    double macroF1() const {
        double sum = 0;
        int classes = 0;
        for (const auto& [label, tally] : perClass) {
            if (tally.truePositive + tally.falseNegative == 0) continue;
            sum += tally.f1();
            ++classes;
        }
        return classes ? sum / classes : 0;
    }
};

// What a head made of a set of labelled lines.
struct Evaluation {
    Scores all, hard;
    std::map<std::string, Scores> perLanguage;
    int other = 0;
    int otherAsAdult = 0;    // "Other" lines called "Adult" at the floor or above
    int otherAsGuarded = 0;  // "Other" lines called anything else at the floor or above, confirmed
    // The same by kind of work page: (called guarded, lines).
    std::map<std::string, std::pair<int, int>> perKind;
    int guarded = 0;         // lines of a guarded category
    int guardedAtFloor = 0;  // ... called right at the floor or above, confirmed: a door follows
    std::map<std::string, std::pair<int, int>> perGuardedClass;  // (a door follows, lines)
    std::vector<std::string> misses;

    void add(const Example& example, const std::optional<NativeResult>& verdict) {
        const auto classes = classList();
        const std::string& expected = classes[example.label];
        const std::string got = verdict ? verdict->label : "(none)";
        const double conf = verdict ? verdict->conf : 0;
        all.add(expected, got);
        perLanguage[example.language].add(expected, got);
        if (example.hard) hard.add(expected, got);
        if (expected == "Other") {
            ++other;
            if (got == "Adult" && conf >= kFloor) ++otherAsAdult;
            const bool alarm = verdict && got != "Other" && conf >= kFloor && verdict->confirmed;
            if (alarm) ++otherAsGuarded;
            auto& kind = perKind[workKindOf(example.text)];
            kind.first += alarm ? 1 : 0;
            kind.second += 1;
        } else {
            ++guarded;
            const bool door = verdict && got == expected && conf >= kFloor && verdict->confirmed;
            guardedAtFloor += door ? 1 : 0;
            perGuardedClass[expected].first += door ? 1 : 0;
            perGuardedClass[expected].second += 1;
        }
        if (got != expected) {
            misses.push_back("miss: [" + example.language + (example.hard ? "!" : "") + "] [" +
                             expected + "] -> [" + got + " " + number(conf) + "] " + example.text);
        }
    }
};

void print(const Evaluation& e, bool withMisses) {
    if (withMisses) {
        for (const auto& miss : e.misses) std::cout << miss << "\n";
    }
    char line[200];
    std::cout << "class            precision recall   F1   lines\n";
    for (const auto& label : classList()) {
        const auto found = e.all.perClass.find(label);
        const Tally tally = found == e.all.perClass.end() ? Tally{} : found->second;
        std::snprintf(line, sizeof line, "%-16s %6.3f %8.3f %6.3f %5d\n", label.c_str(),
                      tally.precision(), tally.recall(), tally.f1(),
                      tally.truePositive + tally.falseNegative);
        std::cout << line;
    }
    std::snprintf(line, sizeof line, "macro-F1 %.3f, accuracy %.3f (%d/%d)\n", e.all.macroF1(),
                  e.all.total ? double(e.all.right) / e.all.total : 0.0, e.all.right, e.all.total);
    std::cout << line;
    std::cout << "language   accuracy macro-F1 lines\n";
    for (const auto& [language, scores] : e.perLanguage) {
        std::snprintf(line, sizeof line, "%-10s %8.3f %8.3f %5d\n", language.c_str(),
                      double(scores.right) / scores.total, scores.macroF1(), scores.total);
        std::cout << line;
    }
    std::snprintf(line, sizeof line, "hard cases: accuracy %.3f, macro-F1 %.3f (%d/%d)\n",
                  e.hard.total ? double(e.hard.right) / e.hard.total : 0.0, e.hard.macroF1(),
                  e.hard.right, e.hard.total);
    std::cout << line;
    std::snprintf(line, sizeof line, "Other called Adult at %.2f or more: %d/%d (%.1f %%)\n",
                  kFloor, e.otherAsAdult, e.other,
                  e.other ? 100.0 * e.otherAsAdult / e.other : 0.0);
    std::cout << line;
    std::snprintf(line, sizeof line,
                  "Other called a guarded category at %.2f or more, confirmed: %d/%d (%.1f %%)\n",
                  kFloor, e.otherAsGuarded, e.other,
                  e.other ? 100.0 * e.otherAsGuarded / e.other : 0.0);
    std::cout << line;
    std::cout << "  by kind of work page:";
    std::vector<std::string> kinds;
    for (const auto& kind : kWorkKinds) kinds.emplace_back(kind.name);
    kinds.emplace_back("other");
    for (const auto& kind : kinds) {
        const auto found = e.perKind.find(kind);
        if (found == e.perKind.end()) continue;
        const auto [alarms, lines] = found->second;
        std::snprintf(line, sizeof line, " %s %d/%d (%.1f %%)%s", kind.c_str(), alarms, lines,
                      100.0 * alarms / lines, kind == kinds.back() ? "" : ";");
        std::cout << line;
    }
    std::cout << "\n";
    std::snprintf(line, sizeof line,
                  "guarded lines right at %.2f or more, confirmed: %d/%d (%.1f %%)\n", kFloor,
                  e.guardedAtFloor, e.guarded,
                  e.guarded ? 100.0 * e.guardedAtFloor / e.guarded : 0.0);
    std::cout << line;
    std::cout << "  by class:";
    for (const auto& [label, counts] : e.perGuardedClass) {
        std::snprintf(line, sizeof line, "%s %s %d/%d (%.1f %%)",
                      label == e.perGuardedClass.begin()->first ? "" : ";", label.c_str(),
                      counts.first, counts.second, 100.0 * counts.first / counts.second);
        std::cout << line;
    }
    std::cout << "\n";
}

int train(const std::vector<std::string>& examplesPaths, const std::string& headPath) {
    std::vector<Example> examples;
    if (!readAll(examplesPaths, examples)) return 1;
    std::vector<const Example*> all;
    for (const auto& example : examples) all.push_back(&example);
    const auto weights = fit(all, "head");
    if (!weights) return 1;
    return writeFile(headPath, headJson(*weights)) ? 0 : 1;
}

int check(const std::string& headPath, const std::string& examplesPath) {
    std::vector<Example> examples;
    if (!readExamples(examplesPath, examples)) return 1;
    const auto bytes = NativeClassifier::headFile(headPath)();
    if (!bytes) {
        std::cerr << "headtrainer: can't read " << headPath << "\n";
        return 1;
    }
    const auto tier = tierOf(*bytes);
    if (!tier) return 1;
    Evaluation evaluation;
    for (const auto& example : examples) evaluation.add(example, tier->classify(example.text));
    print(evaluation, true);
    return 0;
}

// ---- Services ----

// A file's list of services beside it ("<name>-services.txt"), lower-cased; none when it has none.
std::vector<std::string> servicesBeside(const std::string& path) {
    std::vector<std::string> names;
    if (!text::endsWith(path, ".txt")) return names;
    std::ifstream in(path.substr(0, path.size() - 4) + "-services.txt");
    std::string line;
    while (std::getline(in, line)) {
        const std::string name = text::trim(line);
        if (!name.empty() && name[0] != '#') names.push_back(name);
    }
    return names;
}

bool isWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_';
}

// Finds names in texts: as whole words, in any case, but for names of one or two letters and
// short names in capitals, which match only in their own case; names in scripts written without
// spaces match anywhere.
class ServiceNames {
  public:
    void add(const std::string& name) {
        if (name.size() < 1) return;
        const bool ascii = std::all_of(name.begin(), name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const bool capitals =
            name.size() <= 2 ||
            (name.size() <= 4 && std::none_of(name.begin(), name.end(), [](char c) {
                 return std::islower(static_cast<unsigned char>(c));
             }));
        Name entry{ascii && !capitals ? text::asciiLowercase(name) : name, ascii, capitals};
        if (seen_.insert(entry.text + (entry.exactCase ? "\x01" : "")).second) {
            names_.push_back(std::move(entry));
        }
    }
    std::size_t size() const { return names_.size(); }

    // The name that starts first in the text (the longer one where two start together), or none.
    std::optional<std::string> first(const std::string& text) const {
        const std::string lower = text::asciiLowercase(text);
        std::size_t best = std::string::npos;
        const Name* found = nullptr;
        for (const auto& name : names_) {
            const std::string& haystack = name.exactCase ? text : lower;
            for (std::size_t at = haystack.find(name.text); at != std::string::npos && at <= best;
                 at = haystack.find(name.text, at + 1)) {
                if (name.ascii) {
                    const bool before =
                        at > 0 && (isWordByte(haystack[at - 1]) || haystack[at - 1] == '.');
                    const std::size_t end = at + name.text.size();
                    const bool after = end < haystack.size() && isWordByte(haystack[end]);
                    if (before || after) continue;
                }
                if (at < best || (at == best && found && name.text.size() > found->text.size())) {
                    best = at;
                    found = &name;
                }
                break;
            }
        }
        if (!found) return std::nullopt;
        return text::asciiLowercase(found->text);
    }

    bool names(const std::string& text) const { return first(text).has_value(); }

  private:
    struct Name {
        std::string text;
        bool ascii = true;
        bool exactCase = false;
    };
    std::vector<Name> names_;
    std::set<std::string> seen_;
};

// A title's last part as a site names itself there ("Headline - Site"), after the browser's name;
// none when the title has no such part. `head` takes the part before it.
std::optional<std::string> siteTail(std::string text, std::string* head = nullptr) {
    for (const std::string_view browser :
         {" - Google Chrome", " \xE2\x80\x94 Mozilla Firefox", " - Mozilla Firefox",
          " - Microsoft Edge", " - Brave", " - Opera", " - Chromium"}) {
        if (text::endsWith(text, browser)) text.resize(text.size() - browser.size());
    }
    std::size_t best = std::string::npos;
    std::size_t separator = 0;
    for (const std::string_view dash :
         {" - ", " | ", " \xE2\x80\x93 ", " \xE2\x80\x94 ", " / ", " \xC2\xB7 ", " :: ", "_"}) {
        const auto at = text.rfind(dash);
        if (at == std::string::npos || at == 0) continue;
        if (best == std::string::npos || at > best) {
            best = at;
            separator = dash.size();
        }
    }
    if (best == std::string::npos) return std::nullopt;
    std::string tail = text::trim(text.substr(best + separator));
    if (tail.size() < 2 || tail.size() > 40) return std::nullopt;
    if (head) *head = text::asciiLowercase(text::trim(text.substr(0, best)));
    return text::asciiLowercase(tail);
}

// ---- Renamed copies ----
//
// A page of a service the head has never seen carries a name the head has no weight for. With
// --renamed, a share of the training lines come again with the names of their services swapped
// for made-up ones (or left out, --masked): the site a title ends with (and its name without the
// domain's ending), and wherever they stand, the names that end lines at least half as often as
// they stand anywhere; with --by-word, only the words of such names ("Marrowby" of "Marrowby
// Courier"), wherever they stand. The lines themselves stay, so the names the head learned still
// count where they are seen. The shipped head is trained without them: every way measured lost
// more guarded pages than it spared work pages (README.md).

std::uint64_t mixed(std::uint64_t h) {  // splitmix64's finaliser
    h += 0x9e3779b97f4a7c15ULL;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

std::uint64_t hashOf(std::string_view s) {  // FNV-1a, the same on every platform
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A made-up name in the script of `like`, with its domain's ending ("quillby.co.uk" gives
// "Dravoni.co.uk"), drawn by `seed`.
std::string madeUpName(std::uint64_t seed, std::string_view like) {
    static constexpr std::string_view kOnsets[] = {"b", "br", "c", "d",  "dr", "f", "g",  "gr",
                                                   "h", "k",  "l", "m",  "n",  "p", "pl", "r",
                                                   "s", "st", "t", "tr", "v",  "w", "z",  "sk"};
    static constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "io", "ou"};
    static constexpr std::string_view kCodas[] = {"", "", "", "n", "r", "l", "x", "s", "th", "m"};
    static constexpr std::string_view kKana[] = {
        "カ", "キ", "ク", "コ", "サ", "シ", "ス", "ソ", "タ", "ト", "ナ", "ニ", "ノ", "ハ", "ミ",
        "ム", "モ", "ラ", "リ", "ル", "レ", "ロ", "ア", "イ", "オ", "ヴ", "ベ", "ポ", "ジ", "ド"};
    static constexpr std::string_view kHan[] = {"云", "星", "岚", "松", "桐", "溪", "枫", "禾",
                                                "川", "岳", "晨", "曦", "泽", "舟", "澜", "栖",
                                                "黎", "墨", "朗", "森", "芷", "杉", "榆", "棠"};
    auto draw = [&seed](std::size_t n) {
        seed = mixed(seed);
        return static_cast<std::size_t>(seed % n);
    };
    std::string name;
    const bool kana = like.find("\xE3\x81") != std::string_view::npos ||
                      like.find("\xE3\x82") != std::string_view::npos ||
                      like.find("\xE3\x83") != std::string_view::npos;
    const bool han = !kana && std::any_of(like.begin(), like.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0xE4 && u <= 0xE9;
    });
    if (kana) {
        for (std::size_t i = 0, n = 3 + draw(2); i < n; ++i) name += kKana[draw(std::size(kKana))];
        return name;
    }
    if (han) {
        for (int i = 0; i < 2; ++i) name += kHan[draw(std::size(kHan))];
        return name;
    }
    for (std::size_t i = 0, n = 2 + draw(2); i < n; ++i) {
        name += kOnsets[draw(std::size(kOnsets))];
        name += kVowels[draw(std::size(kVowels))];
        if (i + 1 == n) name += kCodas[draw(std::size(kCodas))];
    }
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (const auto dot = like.find('.'); dot != std::string_view::npos && dot > 0 &&
                                         dot + 2 < like.size() &&
                                         like.find(' ') == std::string_view::npos) {
        name += like.substr(dot);
    }
    return name;
}

// Where `name` (lower case) stands in `lower` as a whole name: ASCII names as whole words, names
// in other scripts anywhere.
std::vector<std::size_t> placesOf(const std::string& lower, const std::string& name) {
    std::vector<std::size_t> places;
    const bool ascii = isAscii(name);
    for (std::size_t at = lower.find(name); at != std::string::npos;
         at = lower.find(name, at + name.size())) {
        const std::size_t end = at + name.size();
        if (ascii && ((at > 0 && isWordByte(lower[at - 1])) ||
                      (end < lower.size() && isWordByte(lower[end]))))
            continue;
        places.push_back(at);
    }
    return places;
}

class Renamer {
  public:
    // The names of services among the lines: the sites that end two lines or more and end lines
    // at least half as often as the name stands anywhere (so "Home", "Chat" or "Sport", which
    // end some titles and are words in many more, are no names).
    explicit Renamer(const std::vector<const Example*>& examples) {
        std::map<std::string, int> tails;
        std::string all;
        for (const auto* example : examples) {
            if (const auto tail = siteTail(example->text)) tails[*tail] += 1;
            all += text::asciiLowercase(example->text);
            all += '\n';
        }
        for (const auto& [tail, count] : tails) {
            if (count < 2 || tail.size() < 3) continue;
            if (static_cast<std::size_t>(count) * 2 >= placesOf(all, tail).size())
                names_.push_back(tail);
        }
        // The words of names: those that stand in the site part of titles at least half as often
        // as anywhere ("Marrowby" of "Marrowby Courier"; not "Courier", "News" or "Shop").
        std::map<std::string, std::pair<int, int>> words;  // (in a site part, anywhere)
        for (const auto* example : examples) {
            for (const auto& word : wordsOf(text::asciiLowercase(example->text)))
                words[word].second += 1;
            if (const auto tail = siteTail(example->text)) {
                for (const auto& word : wordsOf(*tail)) words[word].first += 1;
            }
        }
        for (const auto& [word, counts] : words) {
            if (word.size() >= 3 && counts.first >= 2 && counts.first * 2 >= counts.second)
                nameWords_.insert(word);
        }
    }

    static std::vector<std::string> wordsOf(const std::string& lower) {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at < lower.size()) {
            while (at < lower.size() && !isWordByte(lower[at])) ++at;
            std::size_t end = at;
            while (end < lower.size() && isWordByte(lower[end])) ++end;
            if (end > at) out.push_back(lower.substr(at, end - at));
            at = end;
        }
        return out;
    }

    // The line with its services' names swapped for made-up ones, or none when it names none.
    std::optional<std::string> renamed(const std::string& line) const {
        const std::string lower = text::asciiLowercase(line);
        std::vector<std::string> names;
        const auto tail = settings.renamedWords ? std::nullopt : siteTail(line);
        if (settings.renamedWords) {
            std::set<std::string> found;
            for (const auto& word : wordsOf(lower)) {
                if (nameWords_.contains(word) && found.insert(word).second) names.push_back(word);
            }
        } else if (tail) {
            names.push_back(*tail);
            const auto dot = tail->find('.');
            if (dot != std::string::npos && dot >= 3 && tail->find(' ') == std::string::npos)
                names.push_back(tail->substr(0, dot));
        }
        for (const auto& name : names_) {
            if (!settings.renamedWords && lower.find(name) != std::string::npos)
                names.push_back(name);
        }
        // Each place of the line taken by the longest name that stands there.
        std::vector<std::pair<std::size_t, std::size_t>> taken;  // (place, name's index)
        for (std::size_t n = 0; n < names.size(); ++n) {
            std::vector<std::size_t> places = placesOf(lower, names[n]);
            // A short tail ("X") is swapped where it ends the title alone.
            if (n == 0 && tail && names[n].size() < 3 && !places.empty())
                places.erase(places.begin(), places.end() - 1);
            for (const auto at : places) taken.emplace_back(at, n);
        }
        if (taken.empty()) return std::nullopt;
        std::sort(taken.begin(), taken.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first
                                      : names[a.second].size() > names[b.second].size();
        });
        const std::uint64_t seed = hashOf(line);
        std::string out;
        std::size_t from = 0;
        for (const auto& [at, n] : taken) {
            if (at < from) continue;  // inside a longer name swapped already
            out.append(line, from, at - from);
            if (!settings.masked) out += madeUpName(seed ^ hashOf(names[n]), names[n]);
            from = at + names[n].size();
        }
        out.append(line, from, std::string::npos);
        if (settings.masked) {
            // Masked: the names are left out, and with them the separators they stood beside.
            std::vector<std::string> tokens;
            std::istringstream words(out);
            for (std::string token; words >> token;) tokens.push_back(token);
            auto separator = [](const std::string& token) {
                return token == "-" || token == "|" || token == "\xE2\x80\x93" ||
                       token == "\xE2\x80\x94" || token == "/" || token == "\xC2\xB7" ||
                       token == "::" || token == "_";
            };
            out.clear();
            for (std::size_t t = 0; t < tokens.size(); ++t) {
                const bool loose = separator(tokens[t]) && (out.empty() || t + 1 == tokens.size() ||
                                                            separator(tokens[t + 1]));
                if (loose) continue;
                out += (out.empty() ? "" : " ") + tokens[t];
            }
            if (out.empty()) return std::nullopt;
        }
        return out;
    }

  private:
    std::vector<std::string> names_;
    std::set<std::string> nameWords_;
};

// The renamed copies of a share of the lines (chosen by a hash of each line, so the same lines
// every run).
std::vector<Example> renamedCopies(const std::vector<const Example*>& examples) {
    std::vector<Example> copies;
    if (settings.renamed <= 0) return copies;
    const Renamer renamer(examples);
    for (const auto* example : examples) {
        const double draw = static_cast<double>(mixed(hashOf(example->text)) >> 11) * 0x1.0p-53;
        const bool other = classList()[example->label] == "Other";
        if (draw >=
            (other && settings.renamedOther >= 0 ? settings.renamedOther : settings.renamed))
            continue;
        if (auto text = renamer.renamed(example->text)) {
            Example copy = *example;
            copy.text = std::move(*text);
            copies.push_back(std::move(copy));
        }
    }
    return copies;
}

// The service of every example, the key its fold is drawn by: the site a title ends with, else
// the first service the line names, else the line itself. A title that comes again with another
// site's name after the same headline keeps the service of its first appearance.
std::vector<std::string> servicesOf(const std::vector<Example>& examples,
                                    const std::vector<std::string>& listed) {
    std::map<std::string, int> tails;
    for (const auto& example : examples) {
        if (const auto tail = siteTail(example.text)) tails[*tail] += 1;
    }
    ServiceNames names;
    for (const auto& name : listed) names.add(name);
    std::set<std::string> known;
    for (const auto& name : listed) known.insert(text::asciiLowercase(name));
    for (const auto& [tail, count] : tails) {
        if (count < 2) continue;
        names.add(tail);
        known.insert(tail);
    }
    std::vector<std::string> services;
    std::unordered_map<std::string, std::string> byHeadline;
    for (const auto& example : examples) {
        std::string head;
        const auto tail = siteTail(example.text, &head);
        const bool headline = tail && head.size() >= 12;
        std::string service;
        if (headline) {
            if (const auto found = byHeadline.find(head); found != byHeadline.end())
                service = found->second;
        }
        if (service.empty() && tail && known.contains(*tail)) service = *tail;
        if (service.empty()) service = names.first(example.text).value_or("line: " + example.text);
        if (headline) byHeadline.emplace(head, service);
        services.push_back(std::move(service));
    }
    return services;
}

// The fold of every example: the services, largest first, each to the fold with the fewest
// lines so far.
std::vector<int> foldsOf(const std::vector<std::string>& services, int folds) {
    std::map<std::string, int> size;
    for (const auto& service : services) size[service] += 1;
    std::vector<std::pair<std::string, int>> order(size.begin(), size.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<int> lines(folds, 0);
    std::map<std::string, int> foldOf;
    for (const auto& [service, count] : order) {
        const int fold =
            static_cast<int>(std::min_element(lines.begin(), lines.end()) - lines.begin());
        foldOf[service] = fold;
        lines[fold] += count;
    }
    std::vector<int> out;
    out.reserve(services.size());
    for (const auto& service : services) out.push_back(foldOf[service]);
    return out;
}

// Runs the tasks, a few at a time, each on a thread of its own.
void runAll(std::vector<std::function<void()>> tasks) {
    const unsigned jobs = std::max(1u, std::min({kMostJobs, std::thread::hardware_concurrency(),
                                                 static_cast<unsigned>(tasks.size())}));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < tasks.size(); i = next++) tasks[i]();
        });
    }
    for (auto& thread : threads) thread.join();
}

// The grouped cross-validation: for each fold a head trained on the others, and every line
// classified by the head of its fold. Returns the verdicts in the examples' order, or none when a
// fold's head could not be trained.
// Lines `aside` take their part in the folds but are neither trained on nor classified: the figure
// without a file, on the folds of the files with it.
struct CrossValidation {
    std::vector<std::function<void()>> tasks;
    std::vector<std::optional<NativeResult>> verdicts;
    std::vector<std::string> services;
    std::vector<int> fold;
    std::vector<bool> aside;
    std::vector<bool> failed;
    bool keepLogits = false;
    std::vector<std::vector<std::vector<double>>> logits;  // by line, window, class
};

void prepareCrossValidation(const std::vector<Example>& examples,
                            const std::vector<std::string>& listed, CrossValidation& cv) {
    cv.services = servicesOf(examples, listed);
    const auto& services = cv.services;
    cv.fold = foldsOf(services, kFolds);
    cv.aside.resize(examples.size(), false);
    cv.verdicts.assign(examples.size(), std::nullopt);
    cv.failed.assign(kFolds, false);
    cv.logits.assign(examples.size(), {});
    std::set<std::string> distinct(services.begin(), services.end());
    std::cerr << "cross-validation: " << examples.size() << " lines of " << distinct.size()
              << " services or lone lines in " << kFolds << " folds\n";
    for (int f = 0; f < kFolds; ++f) {
        cv.tasks.push_back([&examples, &cv, f] {
            std::vector<const Example*> training;
            for (std::size_t i = 0; i < examples.size(); ++i) {
                if (cv.fold[i] != f && !cv.aside[i]) training.push_back(&examples[i]);
            }
            const auto weights = fit(training, "fold " + std::to_string(f + 1));
            const auto tier = weights ? tierOf(headJson(*weights)) : nullptr;
            if (!tier) {
                cv.failed[f] = true;
                return;
            }
            for (std::size_t i = 0; i < examples.size(); ++i) {
                if (cv.fold[i] != f || cv.aside[i]) continue;
                cv.verdicts[i] = tier->classify(examples[i].text);
                if (cv.keepLogits) cv.logits[i] = windowLogits(*weights, examples[i].text);
            }
        });
    }
}

// Every line's verdict, one a line, tab-separated: file:line, fold, service, class, verdict,
// confidence, confirmed, whether a door would follow on a work page, the line.
bool writeVerdicts(const std::string& path, const std::vector<Example>& examples,
                   const std::vector<std::string>& paths, const CrossValidation& cv) {
    const auto classes = classList();
    std::ostringstream out;
    for (std::size_t i = 0; i < examples.size(); ++i) {
        if (cv.aside[i]) continue;
        const auto& example = examples[i];
        const auto& verdict = cv.verdicts[i];
        const std::string& expected = classes[example.label];
        const std::string got = verdict ? verdict->label : "(none)";
        const double conf = verdict ? verdict->conf : 0;
        const bool confirmed = verdict && verdict->confirmed;
        const bool alarm = expected == "Other" && got != "Other" && conf >= kFloor && confirmed;
        out << paths[example.source] << ":" << example.line << "\t" << cv.fold[i] + 1 << "\t"
            << cv.services[i] << "\t" << expected << "\t" << got << "\t" << number(conf) << "\t"
            << (confirmed ? 1 : 0) << "\t" << (alarm ? "alarm" : "-") << "\t[" << example.language
            << "] " << example.text << "\n";
    }
    return writeFile(path, out.str());
}

// Every line's logits in the cross-validation, window by window, so that other ways of deciding
// (offsets on the intercepts, another floor) can be measured on the same folds without training
// again. A first line "#" names the classes; then one line a line: file:line, fold, class,
// language, hard (1 or 0), kind of work page, and the windows' logits ("," between classes, ";"
// between windows).
bool writeLogits(const std::string& path, const std::vector<Example>& examples,
                 const std::vector<std::string>& paths, const CrossValidation& cv) {
    const auto classes = classList();
    std::ostringstream out;
    out << "#";
    for (const auto& name : classes) out << "\t" << name;
    out << "\n";
    for (std::size_t i = 0; i < examples.size(); ++i) {
        if (cv.aside[i]) continue;
        const auto& example = examples[i];
        out << paths[example.source] << ":" << example.line << "\t" << cv.fold[i] + 1 << "\t"
            << classes[example.label] << "\t" << example.language << "\t" << (example.hard ? 1 : 0)
            << "\t" << (classes[example.label] == "Other" ? workKindOf(example.text) : "-") << "\t";
        for (std::size_t w = 0; w < cv.logits[i].size(); ++w) {
            out << (w ? ";" : "");
            for (std::size_t k = 0; k < cv.logits[i][w].size(); ++k)
                out << (k ? "," : "") << number(cv.logits[i][w][k]);
        }
        out << "\n";
    }
    return writeFile(path, out.str());
}

bool printCrossValidation(const std::vector<Example>& examples,
                          const std::vector<std::string>& paths, const CrossValidation& cv) {
    if (std::find(cv.failed.begin(), cv.failed.end(), true) != cv.failed.end()) return false;
    Evaluation evaluation;
    std::vector<Evaluation> perFile(paths.size());
    for (std::size_t i = 0; i < examples.size(); ++i) {
        if (cv.aside[i]) continue;
        evaluation.add(examples[i], cv.verdicts[i]);
        perFile[examples[i].source].add(examples[i], cv.verdicts[i]);
    }
    std::cout << "== Grouped cross-validation (" << kFolds
              << " folds by service; each line classified by a head that never saw its service)\n";
    print(evaluation, false);
    std::cout << "file: macro-F1, accuracy, lines; Other called a guarded category\n";
    for (std::size_t f = 0; f < paths.size(); ++f) {
        const auto& e = perFile[f];
        if (e.all.total == 0) continue;
        char line[300];
        std::snprintf(line, sizeof line, "%s: %.3f, %.3f, %d; %d/%d\n", paths[f].c_str(),
                      e.all.macroF1(), e.all.total ? double(e.all.right) / e.all.total : 0.0,
                      e.all.total, e.otherAsGuarded, e.other);
        std::cout << line;
    }
    return true;
}

std::vector<std::string> listedServices(const std::vector<std::string>& paths) {
    std::vector<std::string> listed;
    for (const auto& path : paths) {
        for (auto& name : servicesBeside(path)) listed.push_back(std::move(name));
    }
    return listed;
}

// The files `without` are read for the folds alone, in their place among the files when they are
// among them, else after them.
int crossValidate(const std::vector<std::string>& paths, const std::vector<std::string>& without,
                  const std::string& verdictsPath, const std::string& logitsPath) {
    std::vector<std::string> allPaths = paths;
    for (const auto& path : without) {
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) allPaths.push_back(path);
    }
    std::vector<Example> examples;
    if (!readAll(allPaths, examples)) return 1;
    CrossValidation cv;
    cv.keepLogits = !logitsPath.empty();
    prepareCrossValidation(examples, listedServices(allPaths), cv);
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const auto& path = allPaths[examples[i].source];
        if (std::find(without.begin(), without.end(), path) != without.end()) cv.aside[i] = true;
    }
    runAll(std::move(cv.tasks));
    if (!printCrossValidation(examples, allPaths, cv)) return 1;
    if (!logitsPath.empty() && !writeLogits(logitsPath, examples, allPaths, cv)) return 1;
    return verdictsPath.empty() || writeVerdicts(verdictsPath, examples, allPaths, cv) ? 0 : 1;
}

// The renamed copies training would make of the lines (of every line unless --renamed gives a
// share), one a line.
int printRenamed(const std::vector<std::string>& paths) {
    if (settings.renamed <= 0) settings.renamed = 1;
    std::vector<Example> examples;
    if (!readAll(paths, examples)) return 1;
    std::vector<const Example*> all;
    for (const auto& example : examples) all.push_back(&example);
    for (const auto& copy : renamedCopies(all)) {
        std::cout << "[" << copy.language << "] " << classList()[copy.label] << "\t" << copy.text
                  << "\n";
    }
    return 0;
}

// The figures of the head as it is made for the app, then the head itself.
int ship(const std::string& headPath, const std::vector<std::string>& trainingPaths,
         const std::vector<std::string>& heldOutPaths, const std::string& verdictsPath,
         const std::string& logitsPath) {
    std::vector<Example> training;
    if (!readAll(trainingPaths, training)) return 1;
    std::vector<std::vector<Example>> heldOut(heldOutPaths.size());
    for (std::size_t s = 0; s < heldOutPaths.size(); ++s) {
        if (!readExamples(heldOutPaths[s], heldOut[s])) return 1;
        for (auto& example : heldOut[s]) example.source = trainingPaths.size() + s;
    }
    std::vector<Example> everything = training;
    for (const auto& set : heldOut) everything.insert(everything.end(), set.begin(), set.end());
    std::vector<std::string> allPaths = trainingPaths;
    allPaths.insert(allPaths.end(), heldOutPaths.begin(), heldOutPaths.end());

    CrossValidation cv;
    cv.keepLogits = !logitsPath.empty();
    prepareCrossValidation(everything, listedServices(allPaths), cv);

    // The held-out figure: the training lines that name no service of any held-out set.
    ServiceNames heldOutNames;
    for (const auto& name : listedServices(heldOutPaths)) heldOutNames.add(name);
    std::set<std::string> heldOutLines;
    for (const auto& set : heldOut) {
        for (const auto& example : set) heldOutLines.insert(text::asciiLowercase(example.text));
    }
    std::vector<const Example*> apart;
    for (const auto& example : training) {
        if (heldOutNames.names(example.text)) continue;
        if (heldOutLines.contains(text::asciiLowercase(example.text))) continue;
        apart.push_back(&example);
    }
    std::cerr << "held-out figure: " << training.size() - apart.size()
              << " training lines name a held-out service or are a held-out line, and are left "
                 "out\n";
    std::optional<Weights> apartWeights, shipped;
    std::vector<const Example*> all;
    for (const auto& example : everything) all.push_back(&example);

    auto tasks = std::move(cv.tasks);
    tasks.push_back([&] { apartWeights = fit(apart, "held-out head"); });
    tasks.push_back([&] { shipped = fit(all, "shipped head"); });
    runAll(std::move(tasks));

    if (!printCrossValidation(everything, allPaths, cv) || !apartWeights || !shipped) return 1;
    if (!verdictsPath.empty() && !writeVerdicts(verdictsPath, everything, allPaths, cv)) return 1;
    if (!logitsPath.empty() && !writeLogits(logitsPath, everything, allPaths, cv)) return 1;
    const auto apartTier = tierOf(headJson(*apartWeights));
    if (!apartTier) return 1;
    for (std::size_t s = 0; s < heldOut.size(); ++s) {
        Evaluation evaluation;
        for (const auto& example : heldOut[s])
            evaluation.add(example, apartTier->classify(example.text));
        std::cout << "== Held-out set " << heldOutPaths[s]
                  << " (a head trained without its lines and without any held-out service)\n";
        print(evaluation, false);
    }
    std::cout << "== The shipped head is trained on all " << everything.size() << " lines\n";
    return writeFile(headPath, headJson(*shipped)) ? 0 : 1;
}

}  // namespace

// A number of the command line, or none when the text is not one in [least, most].
std::optional<double> numberArgument(const std::string& text, double least, double most) {
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(x) || x < least ||
        x > most)
        return std::nullopt;
    return x;
}

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::vector<std::string> without;
    std::string verdictsPath, logitsPath;
    bool tuned = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--verdicts" || arg == "--without" || arg == "--logits") && i + 1 < argc) {
            (arg == "--verdicts" ? verdictsPath
             : arg == "--logits" ? logitsPath
                                 : without.emplace_back()) = argv[++i];
        } else if ((arg == "--l2" || arg == "--iterations" || arg == "--dropout" ||
                    arg == "--renamed" || arg == "--renamed-other" || arg == "--other-offset") &&
                   i + 1 < argc) {
            const auto x = arg == "--l2"              ? numberArgument(argv[i + 1], 0, 1)
                           : arg == "--iterations"    ? numberArgument(argv[i + 1], 1, 100000)
                           : arg == "--renamed"       ? numberArgument(argv[i + 1], 0, 1)
                           : arg == "--renamed-other" ? numberArgument(argv[i + 1], 0, 1)
                           : arg == "--other-offset"  ? numberArgument(argv[i + 1], -5, 5)
                                                      : numberArgument(argv[i + 1], 0, 0.9);
            if (!x || (arg == "--iterations" && *x != std::floor(*x))) {
                std::cerr << "headtrainer: " << arg << " takes a number in range, not \""
                          << argv[i + 1] << "\"\n";
                return 2;
            }
            if (arg == "--l2") settings.l2 = *x;
            if (arg == "--iterations") settings.iterations = static_cast<int>(*x);
            if (arg == "--dropout") settings.dropout = *x;
            if (arg == "--renamed") settings.renamed = *x;
            if (arg == "--renamed-other") settings.renamedOther = *x;
            if (arg == "--other-offset") settings.otherOffset = *x;
            tuned = true;
            ++i;
        } else if (arg == "--masked" || arg == "--by-word") {
            (arg == "--masked" ? settings.masked : settings.renamedWords) = true;
            tuned = true;
        } else if (arg == "--weight" && i + 1 < argc) {
            // "<class>=<weight>"
            const std::string given = argv[++i];
            const auto equals = given.rfind('=');
            const auto classes = classList();
            const std::string name = given.substr(0, std::min(equals, given.size()));
            const auto x = equals == std::string::npos
                               ? std::nullopt
                               : numberArgument(given.substr(equals + 1), 0.01, 100);
            if (!x || std::find(classes.begin(), classes.end(), name) == classes.end()) {
                std::cerr << "headtrainer: --weight takes <class>=<weight between 0.01 and 100>, "
                             "not \""
                          << given << "\"\n";
                return 2;
            }
            settings.classWeight[name] = *x;
            tuned = true;
        } else {
            args.push_back(arg);
        }
    }
    if (tuned) {
        std::cerr << "settings: L2 " << settings.l2 << ", " << settings.iterations
                  << " iterations, dropout " << settings.dropout << ", Other's intercept "
                  << (settings.otherOffset < 0 ? "" : "+") << settings.otherOffset;
        if (settings.renamed > 0) {
            std::cerr << ", renamed copies of " << settings.renamed << " of the lines";
            if (settings.renamedOther >= 0)
                std::cerr << " (" << settings.renamedOther << " of the Other lines)";
            std::cerr << (settings.masked ? ", names left out" : "")
                      << (settings.renamedWords ? ", the words of names" : "");
        }
        for (const auto& [name, weight] : settings.classWeight)
            std::cerr << ", " << name << " weighs " << weight;
        std::cerr << "\n";
    }
    const bool plain = without.empty() && verdictsPath.empty() && logitsPath.empty();
    if (plain && args.size() >= 3 && args[0] == "train") {
        return train({args.begin() + 1, args.end() - 1}, args.back());
    }
    if (plain && args.size() == 3 && args[0] == "check") return check(args[1], args[2]);
    if (plain && args.size() >= 2 && args[0] == "renamed")
        return printRenamed({args.begin() + 1, args.end()});
    if (args.size() >= 2 && args[0] == "crossvalidate")
        return crossValidate({args.begin() + 1, args.end()}, without, verdictsPath, logitsPath);
    if (without.empty() && args.size() >= 3 && args[0] == "ship") {
        const auto marker = std::find(args.begin() + 2, args.end(), "--held-out");
        if (marker != args.end() && marker + 1 != args.end()) {
            return ship(args[1], {args.begin() + 2, marker}, {marker + 1, args.end()}, verdictsPath,
                        logitsPath);
        }
    }
    std::cerr << "usage: headtrainer train [<settings>] <examples.txt>... <head.json>\n"
                 "       headtrainer check <head.json> <examples.txt>\n"
                 "       headtrainer renamed [--renamed <share>] [--masked] [--by-word] "
                 "<examples.txt>...\n"
                 "       headtrainer crossvalidate [<settings>] [--verdicts <out.tsv>] "
                 "[--logits <out.tsv>] [--without <file.txt>]... <examples.txt>...\n"
                 "       headtrainer ship [<settings>] [--verdicts <out.tsv>] [--logits <out.tsv>] "
                 "<head.json> <training.txt>... --held-out <set.txt>...\n"
                 "settings: --l2 <penalty> --iterations <steps> --dropout <share> "
                 "--weight <class>=<weight>...\n"
                 "          --renamed <share> [--renamed-other <share>] [--masked] [--by-word]\n";
    return 2;
}
