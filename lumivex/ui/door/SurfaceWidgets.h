#pragma once

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLabel>
#include <QSequentialAnimationGroup>
#include <functional>
#include <string>

class QPainter;

#include "lumivex/theme/Symbol.h"
#include "lumivex/ui/look/KeyboardFocus.h"
#include "lumivex/ui/look/LookButton.h"

namespace lumivex::ui {

// How an element of a surface arrives: `resolve` rises 6 points, `condense` 8.
enum class DadiArrival { resolve, condense };

// Fades an element in and lets it rise into place `at` seconds after it is first shown (a fade
// alone with Reduce Motion). The element owns it.
class DadiEntrance final : public QGraphicsEffect {
  public:
    static DadiEntrance* apply(QWidget* element, DadiArrival way, double at);
    // Ends the arrival at once.
    void finish();
    // The element's opacity on top of its arrival: the stage's closing fade.
    void setFade(double fade);
    bool settled() const { return progress_ >= 1; }

  protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DadiEntrance(QWidget* element, DadiArrival way, double at);
    void start();

    DadiArrival way_;
    double at_;
    double progress_ = 0;
    double fade_ = 1;
    bool reduceMotion_ = false;
    bool started_ = false;
    QSequentialAnimationGroup group_;
};

// A shared-style button with a line symbol before its label.
class SymbolButton final : public LookButton {
  public:
    SymbolButton(Symbol symbol, const QString& label, ButtonStyle style, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Symbol symbol_;
    QString label_;
};

// One drawn key cap around a short label ("Return", "Esc").
class Keycap final : public QWidget {
  public:
    explicit Keycap(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString label_;
};

// Plain underlined text that acts as a button (the door's wrong-call control); it brightens
// under the pointer, and reached from the keyboard it wears the buttons' focus ring round it.
class LinkButton final : public QAbstractButton {
  public:
    explicit LinkButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool hovering_ = false;
    KeyboardFocus keyboardFocus_;
};

// The typed reason's buttons, centred on their row: Continue for the grant's minutes, and Back.
// The door and the card build it alike; their names are "<prefix>.confirm" and "<prefix>.back".
class ContinueRow final : public QWidget {
  public:
    struct Options {
        QString confirm;
        QString back;
        ButtonStyle style;
        int spacing = 12;
        QString prefix;
    };
    ContinueRow(const Options& options, std::function<void()> onConfirm,
                std::function<void()> onBack, QWidget* parent);
};

// A line symbol at a fixed size in one colour.
class SymbolView final : public QWidget {
  public:
    SymbolView(std::string symbol, QColor color, QSize size, double weight = 1.6,
               QWidget* parent = nullptr);
    SymbolView(Symbol symbol, QColor color, QSize size, double weight = 1.6,
               QWidget* parent = nullptr)
        : SymbolView(std::string(symbolName(symbol)), color, size, weight, parent) {}
    QSize sizeHint() const override { return size_; }
    static void paint(QPainter& painter, const std::string& symbol, const QRectF& box,
                      const QColor& color, double weight = 1.6);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string symbol_;
    QColor color_;
    QSize size_;
    double weight_;
};

}  // namespace lumivex::ui
