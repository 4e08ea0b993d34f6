#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/present/rules/FormNote.h"
#include "lumivex/theme/Symbol.h"
#include "lumivex/theme/Theme.h"

namespace lumivex::ui::rules {

QString qs(std::string_view text);
std::string utf8(const QString& text);
// A button or menu text from data: "&" stays a character instead of marking a shortcut key.
QString literalButtonText(std::string_view text);
// A label that shows its text as it is (no rich text), for names from data.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// A theme colour in the widget's appearance.
QColor themeColor(const QWidget* widget, const Theme::ThemeColor& color);
void setTextColor(QWidget* widget, const QColor& color);
// The system font at a size in points (the theme's points are Qt's device-independent pixels).
QFont sansFont(double size, Theme::FontWeight weight = Theme::FontWeight::regular);
// Window, text, field and button colours of the theme for a whole pane.
void applyThemePalette(QWidget* widget);
// The footnote of a form section: callout size, secondary colour, or the sand colour for a
// feedback line; hidden without a note.
void showNote(QLabel* label, const std::optional<lumivex::rules::FormNote>& note);

// A borderless button drawing one symbol, with an optional text after it.
class SymbolButton : public QAbstractButton {
  public:
    SymbolButton(std::string symbol, int symbolSize, QWidget* parent = nullptr);
    SymbolButton(Symbol symbol, int symbolSize, QWidget* parent = nullptr)
        : SymbolButton(std::string(symbolName(symbol)), symbolSize, parent) {}
    void setSymbol(std::string symbol);
    void setSymbol(Symbol symbol) { setSymbol(std::string(symbolName(symbol))); }
    const std::string& symbol() const { return symbol_; }
    // The colour of the symbol (and text); none: the secondary text colour.
    void setTint(std::optional<Theme::ThemeColor> tint);
    // Pressable only inside the circle around the symbol (the radio).
    void setCircularHit(bool circular) { circular_ = circular; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::string symbol_;
    int symbolSize_;
    std::optional<Theme::ThemeColor> tint_;
    bool circular_ = false;
    bool hovered_ = false;
};

// An on/off switch tinted with the move colour.
class ToggleSwitch : public QAbstractButton {
  public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {34, 20}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumivex::ui::rules
