/*
 * Splits a number of seconds over separate fields, from the largest unit down, and adds the fields
 * up again on reading.
 */
#include "dialogs/timeinputdialog.h"
#include "ui_timeinputdialog.h"

#include <limits>

namespace {
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 60 * SecondsPerMinute;
constexpr int SecondsPerDay = 24 * SecondsPerHour;
// A month is a fixed 30 days, so 31 days are shown as one month and one day.
constexpr int SecondsPerMonth = 30 * SecondsPerDay;
} // namespace

TimeInputDialog::TimeInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::TimeInputDialog)
{
    form->setupUi(this);
    // Lease times of years are valid: show every month the largest time holds.
    form->mounth->setMaximum(std::numeric_limits<int>::max() / SecondsPerMonth);
}

TimeInputDialog::~TimeInputDialog() = default;

// Each unit takes what fits and passes on the remainder: 100000 gives 1 day, then 13600 gives 3
// hours, then 2800 gives 46 minutes and 40 seconds.
void TimeInputDialog::setTimeInSeconds(int seconds)
{
    form->mounth->setValue(seconds / SecondsPerMonth);
    seconds %= SecondsPerMonth;
    form->days->setValue(seconds / SecondsPerDay);
    seconds %= SecondsPerDay;
    form->hours->setValue(seconds / SecondsPerHour);
    seconds %= SecondsPerHour;
    form->minutes->setValue(seconds / SecondsPerMinute);
    form->seconds->setValue(seconds % SecondsPerMinute);
}

QString TimeInputDialog::timeInSeconds() const
{
    // Widening the months makes the sum 64-bit: 828 months fit an int, but 828 months and 16 days
    // do not.
    const qint64 total = qint64(form->mounth->value()) * SecondsPerMonth + form->days->value() * SecondsPerDay
        + form->hours->value() * SecondsPerHour + form->minutes->value() * SecondsPerMinute + form->seconds->value();
    return QString::number(total);
}
