#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <string>

#include "lumivex/present/rules/FormNote.h"
#include "lumivex/theme/Theme.h"

namespace lumivex::ui::rules {

// One section of a grouped form: an optional header, the rows on a rounded card, and a footnote.
class FormSection : public QWidget {
  public:
    FormSection(const std::string& header, QWidget* parent = nullptr,
                std::optional<Theme::FontRole> headerFont = std::nullopt);
    // Rows go here, top to bottom.
    QVBoxLayout* rows() const { return rows_; }
    QWidget* card() const { return card_; }
    QLabel* note() const { return note_; }
    void setNote(const std::optional<lumivex::rules::FormNote>& note);
    // A thin line between two rows of the card.
    void addSeparator();

  private:
    QWidget* card_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* note_ = nullptr;
};

// Removes and deletes every item of a layout.
void clearLayout(QLayout* layout);

}  // namespace lumivex::ui::rules
