#include "lumivex/ui/look/AppLook.h"

#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {

QString hex(const QColor& c) {
    return c.name(QColor::HexArgb);
}

struct Colours {
    QColor sheet, ink, secondary, quiet, line, accent, button, buttonHover;
};

Colours colours(Theme::Appearance appearance) {
    const bool dark = appearance == Theme::Appearance::dark;
    const QColor toward = dark ? QColor(Qt::white) : QColor(Qt::black);
    Colours c;
    c.sheet = resolve(Theme::sheetFill, appearance);
    c.ink = resolve(Theme::textPri, appearance);
    c.secondary = resolve(Theme::textSec, appearance);
    c.quiet = resolve(Theme::textTer, appearance);
    c.line = resolve(Theme::ruleStrong, appearance);
    c.accent = resolve(Theme::moveButton, appearance);
    c.button = mixColor(c.sheet, toward, dark ? 0.10 : 0.05);
    c.buttonHover = mixColor(c.sheet, toward, dark ? 0.18 : 0.10);
    return c;
}

}  // namespace

void applyDialogLook(QWidget* window, Theme::Appearance appearance) {
    static QStyle* const fusion = QStyleFactory::create("Fusion");
    if (fusion) window->setStyle(fusion);
    const Colours c = colours(appearance);
    QPalette p = window->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, c.sheet);
        p.setColor(group, QPalette::WindowText, c.ink);
        p.setColor(group, QPalette::Base, c.button);
        p.setColor(group, QPalette::Text, c.ink);
        p.setColor(group, QPalette::Button, c.button);
        p.setColor(group, QPalette::ButtonText, c.ink);
        p.setColor(group, QPalette::Highlight, c.accent);
        p.setColor(group, QPalette::HighlightedText, resolve(Theme::primeInk, appearance));
    }
    window->setPalette(p);
    window->setAutoFillBackground(true);
    setAppearance(window, appearance);
    window->setStyleSheet(
        QString("QDialog{background:%1}"
                "QLabel{color:%2;background:transparent}"
                "QLabel#secondary{color:%3}"
                "QPushButton{background:%4;color:%2;border:1px solid %5;border-radius:6px;"
                "padding:5px 14px;min-width:64px}"
                "QPushButton:hover{background:%6}"
                "QPushButton:default{border:2px solid %7;padding:4px 13px}"
                "QPushButton:focus{border:2px solid %7;padding:4px 13px}")
            .arg(hex(c.sheet), hex(c.ink), hex(c.secondary), hex(c.button), hex(c.line),
                 hex(c.buttonHover), hex(c.accent)));
}

QString menuSheet(Theme::Appearance appearance) {
    const Colours c = colours(appearance);
    const QColor selected = mixColor(c.sheet, c.accent, 0.35);
    return QString(
               "QMenuBar{background:%1;color:%2;border:none;border-bottom:1px solid %3}"
               "QMenuBar::item{background:transparent;color:%2;padding:4px 10px}"
               "QMenuBar::item:selected,QMenuBar::item:pressed{background:%4}"
               "QMenu{background:%1;color:%2;border:1px solid %3;padding:4px 0}"
               "QMenu::item{padding:5px 24px 5px 20px;background:transparent}"
               "QMenu::item:selected{background:%4;color:%2}"
               "QMenu::item:disabled{color:%5}"
               "QMenu::separator{height:1px;background:%3;margin:4px 8px}")
        .arg(hex(c.sheet), hex(c.ink), hex(resolve(Theme::rule, appearance)), hex(selected),
             hex(mixColor(c.quiet, c.sheet, 0.35)));
}

void applyToolTipLook(Theme::Appearance appearance) {
    const Colours c = colours(appearance);
    QPalette p = QToolTip::palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::ToolTipBase, c.button);
        p.setColor(group, QPalette::ToolTipText, c.ink);
    }
    QToolTip::setPalette(p);
}

}  // namespace lumivex::ui
