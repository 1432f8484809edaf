/*
 * Runs the date picker. Search1 to Search4 compare against one day chosen in the calendar. Search5
 * shows Frame3, with FirstDate and LastDate, in the calendar's place for a range. search() sets
 * picked_ to the comparison and accepts. SelDate returns the calendar date with picked_, so after
 * a cancel picked_ is empty and the date is still returned. The application-wide event filter
 * moves the choice to a range when a date box gets focus, and runs a search on Enter in the
 * calendar.
 */
#include "search/Search_Date.h"

#include "logbook/Clock.h"
#include "logbook/ListFilter.h"
#include "search/Placement.h"
#include "ui/EnterAsTab.h"
#include "ui/MessageBox.h"
#include "ui_Search_Date.h"

#include <QApplication>
#include <QKeyEvent>

namespace kestrun {

Search_Date::Search_Date(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::Search_Date>()) {
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The calendar opens on today.
    ui_->Cal->setSelectedDate(Clock::today());
    // The range frame stands in the calendar's place; keep that place's size.
    ui_->Frame3->setMinimumSize(ui_->Cal->sizeHint());
    ui_->Frame3->hide();
    // Dates are shown with four-digit years whatever the locale.
    const QString format =
        QLocale().dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy"))
            ? QLocale().dateFormat(QLocale::ShortFormat)
            : QLocale()
                  .dateFormat(QLocale::ShortFormat)
                  .replace(QLatin1String("yy"), QLatin1String("yyyy"));
    ui_->FirstDate->setDisplayFormat(format);
    ui_->LastDate->setDisplayFormat(format);

    for (QRadioButton* single : {ui_->Search1, ui_->Search2, ui_->Search3, ui_->Search4})
        connect(single, &QRadioButton::clicked, this, [this] { showRange(false); });
    // A range starts with both ends on the calendar's day and Date1 checked.
    connect(ui_->Search5, &QRadioButton::clicked, this, [this] {
        showRange(true);
        ui_->Date1->setChecked(true);
        ui_->FirstDate->setDate(ui_->Cal->selectedDate());
        ui_->LastDate->setDate(ui_->Cal->selectedDate());
    });
    // Checking Search5 from code does not emit clicked, so the range dates are not reset here.
    auto toRange = [this](QRadioButton* which) {
        ui_->Search5->setChecked(true);
        which->setChecked(true);
    };
    connect(ui_->Date1, &QRadioButton::clicked, this, [=, this] { toRange(ui_->Date1); });
    connect(ui_->Date2, &QRadioButton::clicked, this, [=, this] { toRange(ui_->Date2); });
    // A double-click on a day, or Enter in the calendar, searches.
    connect(ui_->Cal, &QCalendarWidget::activated, this, [this] { search(); });
    connect(ui_->cmdSearch, &QPushButton::clicked, this, &Search_Date::search);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterAsTab::install(this);
    // Filters the whole application for focus and Enter events; the destructor removes it.
    qApp->installEventFilter(this);
}

Search_Date::~Search_Date() {
    qApp->removeEventFilter(this);
}

DatePick Search_Date::SelDate(QWidget* parent) {
    Search_Date picker(parent);
    // The exec result is not used; an empty PickedOperator is the only sign of a cancel.
    picker.exec();
    return {picker.ui_->Cal->selectedDate(), picker.picked_};
}

void Search_Date::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeLeftOfPanel(this);
    // Each opening starts with Search4, which gives "<=".
    ui_->Search4->setChecked(true);
    showRange(false);
    ui_->Cal->setFocus();
}

void Search_Date::showRange(bool range) {
    ui_->Frame3->setVisible(range);
    ui_->Cal->setVisible(!range);
}

void Search_Date::search() {
    if (ui_->Search5->isChecked()) {
        const QDate first = ui_->FirstDate->date();
        const QDate last = ui_->LastDate->date();
        // Equal dates are refused too, and the dialog stays open.
        if (last <= first) {
            MessageBox::warning(this, windowTitle(),
                                QStringLiteral("First Date must be less than Last Date"));
            return;
        }
        picked_ = QLatin1Char('B') + rangeStartText(first);
        // The last date goes into the calendar because SelDate reports only the calendar's date,
        // while the first date travels in the operator text.
        ui_->Cal->setSelectedDate(last);
    } else if (ui_->Search1->isChecked()) {
        picked_ = QStringLiteral("=");
    } else if (ui_->Search2->isChecked()) {
        picked_ = QStringLiteral("<>");
    } else if (ui_->Search3->isChecked()) {
        picked_ = QStringLiteral(">");
    } else {
        // Search4, or no checked button, gives "<=".
        picked_ = QStringLiteral("<=");
    }
    accept();
}

bool Search_Date::eventFilter(QObject* watched, QEvent* event) {
    // Putting the focus into a date picker chooses the range.
    if (event->type() == QEvent::FocusIn) {
        for (auto [edit, option] :
             {std::pair{ui_->FirstDate, ui_->Date1}, std::pair{ui_->LastDate, ui_->Date2}}) {
            // Focus usually lands on an inner child of the date box, so the loop walks up the
            // parents, stopping at the dialog.
            for (QObject* o = watched; o; o = o->parent()) {
                if (o == edit) {
                    ui_->Search5->setChecked(true);
                    option->setChecked(true);
                    break;
                }
                if (o == this) break;
            }
        }
    }
    // Only while the calendar shows: Enter in the calendar or its inner view searches, and
    // elsewhere it passes on.
    if (event->type() == QEvent::KeyPress && ui_->Cal->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget && widget->hasFocus() &&
            (widget == ui_->Cal || ui_->Cal->isAncestorOf(widget))) {
            search();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrun
