/*
 * Sets up the About dialog from its Designer form. It shows the product name in a bold font 1.6
 * times the size, then the version with its build date and the maker with the web site, and OK
 * accepts the dialog.
 */
#include "help/Aboutzpx.h"

#include "ui/Product.h"
#include "ui_Aboutzpx.h"

namespace kestrun {

Aboutzpx::Aboutzpx(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::Aboutzpx>()) {
    ui_->setupUi(this);
    QFont big = ui_->lblProduct->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    ui_->lblProduct->setFont(big);
    ui_->lblProduct->setText(product::kName + QStringLiteral(" - the runner's logbook"));
    ui_->lblVersion->setText(
        QStringLiteral("Version %1 (%2)").arg(product::kVersion, product::kBuildDate));
    ui_->lblMaker->setText(QStringLiteral("%1 \u2022 %2").arg(product::kMaker, product::kWebSite));
    connect(ui_->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // A fixed-size box.
    adjustSize();
    // The size is fixed to the laid-out contents, so the box cannot be resized.
    setFixedSize(sizeHint());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Aboutzpx::~Aboutzpx() = default;

}  // namespace kestrun
