#include "ui/BusyDialog.h"

#include "ui/Product.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrun {

qint64 BusyDialog::delayMs_ = 500;

void BusyDialog::setDelayMs(qint64 ms) {
    delayMs_ = ms;
}

BusyDialog::BusyDialog(QWidget* parent, const QString& text) : QDialog(parent) {
    setObjectName(QStringLiteral("BusyDialog"));
    setWindowTitle(product::kName);
    // Modal: while the read runs nothing else may reach the file.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(text, this);
    label_->setObjectName(QStringLiteral("lblBusy"));
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("barBusy"));
    bar->setRange(0, 0);  // moving, as the length of the work is unknown
    bar->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(cancel_, &QPushButton::clicked, this, &BusyDialog::reject);
    layout->addWidget(label_);
    layout->addWidget(bar);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    setMinimumWidth(280);
}

QueryProgress BusyDialog::progress() {
    cancelled_ = false;
    lastEvents_ = -1;
    return [this](qint64 elapsedMs) { return step(elapsedMs); };
}

bool BusyDialog::step(qint64 elapsedMs) {
    if (cancelled_) return false;
    if (elapsedMs < delayMs_) return true;
    if (!isVisible()) {
        show();
        raise();
    }
    // Enough to paint and to see the Cancel button; not on every tick.
    if (lastEvents_ < 0 || elapsedMs - lastEvents_ >= 40) {
        lastEvents_ = elapsedMs;
        QApplication::processEvents();
    }
    return !cancelled_;
}

void BusyDialog::reject() {
    cancelled_ = true;
    QDialog::reject();
}

}  // namespace kestrun
