// headtrainer: trains the native tier's linear head over this platform's sentence embedding.
//
//   headtrainer train <examples.txt>... <head.json>  train on the examples and write the head
//   headtrainer check <head.json> <examples.txt>     classify labelled examples with a head and
//   report per class, per language and on the hard cases
//
// Example files hold sections: a line "## <class>" names the class of the lines below it; blank
// lines and other lines starting with "#" are skipped. A line may start with its language,
// "[de] ..." or, for a hard case, "[de!] ..."; lines without one count as English. Training is
// deterministic: the same examples give the same head, byte for byte.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/HashedSentenceEmbedding.h"
#include "lumivex/platform/Text.h"

using namespace lumivex;

namespace {

// Training settings of the shipped head.
constexpr double kL2 = 1e-5;            // weight penalty (not on the biases)
constexpr int kIterations = 1500;       // full-batch Adam steps
constexpr double kLearningRate = 0.05;  // Adam step size
constexpr double kBeta1 = 0.9;
constexpr double kBeta2 = 0.999;
constexpr double kEpsilon = 1e-8;

struct Example {
    std::size_t label = 0;  // index into the class list
    std::string text;
    std::string language = "en";
    bool hard = false;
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
        takeLanguage(example);
        if (!example.text.empty()) out.push_back(std::move(example));
    }
    return true;
}

// Every window the native tier would score, as a unit vector, with its example's class.
void featurize(const std::vector<Example>& examples, std::vector<Sparse>& rows,
               std::vector<std::size_t>& labels) {
    HashedSentenceEmbedding embedding;
    const auto dim = static_cast<std::size_t>(HashedSentenceEmbedding::kDimension);
    for (const auto& example : examples) {
        for (const auto& window : NativeClassifier::windows(example.text)) {
            const auto vector = embedding.vector(window);
            if (!vector) continue;
            const auto unit = NativeClassifier::unitVector(*vector, dim);
            if (!unit) continue;
            Sparse row;
            for (std::size_t i = 0; i < dim; ++i) {
                if ((*unit)[i] != 0) row.entries.emplace_back(i, (*unit)[i]);
            }
            rows.push_back(std::move(row));
            labels.push_back(example.label);
        }
    }
}

std::string number(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", x);
    return buffer;
}

int train(const std::vector<std::string>& examplesPaths, const std::string& headPath) {
    std::vector<Example> examples;
    for (const auto& path : examplesPaths) {
        if (!readExamples(path, examples)) return 1;
    }
    const auto classes = classList();
    const std::size_t K = classes.size();
    const auto D = static_cast<std::size_t>(HashedSentenceEmbedding::kDimension);

    std::vector<Sparse> rows;
    std::vector<std::size_t> labels;
    featurize(examples, rows, labels);
    const std::size_t N = rows.size();
    if (N == 0) {
        std::cerr << "headtrainer: no usable examples\n";
        return 1;
    }

    // Each class weighs the same in total, however many examples it has.
    std::vector<std::size_t> perClass(K, 0);
    for (auto label : labels) perClass[label] += 1;
    for (std::size_t k = 0; k < K; ++k) {
        if (perClass[k] == 0) {
            std::cerr << "headtrainer: no examples of \"" << classes[k] << "\"\n";
            return 1;
        }
    }
    std::vector<double> weight(N);
    for (std::size_t i = 0; i < N; ++i) {
        weight[i] = 1.0 / (static_cast<double>(K) * static_cast<double>(perClass[labels[i]]));
    }

    std::vector<double> W(K * D, 0.0), b(K, 0.0);
    std::vector<double> mW(K * D, 0.0), vW(K * D, 0.0), mb(K, 0.0), vb(K, 0.0);
    std::vector<double> gW(K * D), gb(K), logits(K);
    double loss = 0;
    for (int step = 1; step <= kIterations; ++step) {
        std::fill(gW.begin(), gW.end(), 0.0);
        std::fill(gb.begin(), gb.end(), 0.0);
        loss = 0;
        for (std::size_t i = 0; i < N; ++i) {
            double largest = -INFINITY;
            for (std::size_t k = 0; k < K; ++k) {
                double z = b[k];
                for (const auto& [j, x] : rows[i].entries) z += W[k * D + j] * x;
                logits[k] = z;
                largest = std::max(largest, z);
            }
            double sum = 0;
            for (std::size_t k = 0; k < K; ++k) sum += std::exp(logits[k] - largest);
            loss -= weight[i] * (logits[labels[i]] - largest - std::log(sum));
            for (std::size_t k = 0; k < K; ++k) {
                const double p = std::exp(logits[k] - largest) / sum;
                const double g = weight[i] * (p - (k == labels[i] ? 1.0 : 0.0));
                gb[k] += g;
                for (const auto& [j, x] : rows[i].entries) gW[k * D + j] += g * x;
            }
        }
        for (std::size_t n = 0; n < K * D; ++n) {
            loss += 0.5 * kL2 * W[n] * W[n];
            gW[n] += kL2 * W[n];
        }
        const double c1 = 1 - std::pow(kBeta1, step);
        const double c2 = 1 - std::pow(kBeta2, step);
        auto adam = [&](double& w, double& m, double& v, double g) {
            m = kBeta1 * m + (1 - kBeta1) * g;
            v = kBeta2 * v + (1 - kBeta2) * g * g;
            w -= kLearningRate * (m / c1) / (std::sqrt(v / c2) + kEpsilon);
        };
        for (std::size_t n = 0; n < K * D; ++n) adam(W[n], mW[n], vW[n], gW[n]);
        for (std::size_t k = 0; k < K; ++k) adam(b[k], mb[k], vb[k], gb[k]);
        if (step % 250 == 0) std::cerr << "step " << step << ": loss " << loss << "\n";
    }

    std::ostringstream out;
    out << "{\"classes\":[";
    for (std::size_t k = 0; k < K; ++k) out << (k ? "," : "") << "\"" << classes[k] << "\"";
    out << "],\"dim\":" << D << ",\"coef\":[";
    for (std::size_t k = 0; k < K; ++k) {
        out << (k ? ",\n[" : "\n[");
        for (std::size_t j = 0; j < D; ++j) out << (j ? "," : "") << number(W[k * D + j]);
        out << "]";
    }
    out << "],\n\"intercept\":[";
    for (std::size_t k = 0; k < K; ++k) out << (k ? "," : "") << number(b[k]);
    out << "]}\n";

    PosixFileSystem files;
    if (const auto error = files.writeAtomically(headPath, out.str(), 0644)) {
        std::cerr << "headtrainer: can't write " << headPath << ": " << error->message << "\n";
        return 1;
    }
    std::cerr << "trained on " << examples.size() << " examples (" << N << " windows), final loss "
              << loss << "; wrote " << headPath << "\n";
    return 0;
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

int check(const std::string& headPath, const std::string& examplesPath) {
    std::vector<Example> examples;
    if (!readExamples(examplesPath, examples)) return 1;
    NativeClassifier tier(
        NativeClassifier::embeddingProvider(std::make_shared<HashedSentenceEmbedding>()),
        NativeClassifier::headFile(headPath));
    tier.start();
    if (tier.failure()) {
        std::cerr << "headtrainer: " << *tier.failure() << "\n";
        return 1;
    }
    constexpr double kFloor = 0.45;  // the confidence floor the engine uses with this tier
    const auto classes = classList();
    Scores all, hard;
    std::map<std::string, Scores> perLanguage;
    int other = 0, otherAsAdult = 0;
    for (const auto& example : examples) {
        const auto verdict = tier.classify(example.text);
        const std::string& expected = classes[example.label];
        const std::string got = verdict ? verdict->label : "(none)";
        const double conf = verdict ? verdict->conf : 0;
        all.add(expected, got);
        perLanguage[example.language].add(expected, got);
        if (example.hard) hard.add(expected, got);
        if (expected == "Other") {
            ++other;
            if (got == "Adult" && conf >= kFloor) ++otherAsAdult;
        }
        if (got != expected) {
            std::cout << "miss: [" << example.language << (example.hard ? "!" : "") << "] ["
                      << expected << "] -> [" << got << " " << number(conf) << "] " << example.text
                      << "\n";
        }
    }
    char line[160];
    std::cout << "class            precision recall   F1   lines\n";
    for (const auto& label : classes) {
        const auto found = all.perClass.find(label);
        const Tally tally = found == all.perClass.end() ? Tally{} : found->second;
        std::snprintf(line, sizeof line, "%-16s %6.3f %8.3f %6.3f %5d\n", label.c_str(),
                      tally.precision(), tally.recall(), tally.f1(),
                      tally.truePositive + tally.falseNegative);
        std::cout << line;
    }
    std::snprintf(line, sizeof line, "macro-F1 %.3f, accuracy %.3f (%d/%d)\n", all.macroF1(),
                  all.total ? double(all.right) / all.total : 0.0, all.right, all.total);
    std::cout << line;
    std::cout << "language   accuracy macro-F1 lines\n";
    for (const auto& [language, scores] : perLanguage) {
        std::snprintf(line, sizeof line, "%-10s %8.3f %8.3f %5d\n", language.c_str(),
                      double(scores.right) / scores.total, scores.macroF1(), scores.total);
        std::cout << line;
    }
    std::snprintf(line, sizeof line, "hard cases: accuracy %.3f, macro-F1 %.3f (%d/%d)\n",
                  hard.total ? double(hard.right) / hard.total : 0.0, hard.macroF1(), hard.right,
                  hard.total);
    std::cout << line;
    std::snprintf(line, sizeof line, "Other called Adult at %.2f or more: %d/%d (%.1f %%)\n",
                  kFloor, otherAsAdult, other, other ? 100.0 * otherAsAdult / other : 0.0);
    std::cout << line;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "train") {
        return train({args.begin() + 1, args.end() - 1}, args.back());
    }
    if (args.size() == 3 && args[0] == "check") return check(args[1], args[2]);
    std::cerr << "usage: headtrainer train <examples.txt>... <head.json>\n"
                 "       headtrainer check <head.json> <examples.txt>\n";
    return 2;
}
