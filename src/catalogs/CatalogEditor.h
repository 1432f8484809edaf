// The course, milestone, type and shoe editors `Info_Courses`,
// `Info_Milestones`, `Info_Types`, `Info_Shoes`: one dialog, the differences
// between the four held as data in an EditorSpec. Opened from the Data tab
// (name and statistics editable) or from the run entry screen (read-only).
#pragma once

#include "logbook/Rows.h"
#include "ui/DesktopApi.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Ui {
class Info_Courses;
class Info_Milestones;
class Info_Types;
class Info_Shoes;
}  // namespace Ui

namespace kestrun {

struct Session;
class DesktopApi;

// What differs between the four editors beyond their forms.
struct EditorSpec {
    struct Stat {
        const char* field;  // objectName of the box and the field it shows
        bool editable;      // enabled for correction when opened from the Data tab
    };
    CatalogKind kind;
    const char* listMode;  // the Data tab's list of this catalog
    const char* addCaption;
    const char* editCaption;
    std::vector<Stat> stats;
};

const EditorSpec& editorSpec(CatalogKind kind);

class CatalogEditor : public QDialog {
    Q_OBJECT
  public:
    CatalogEditor(const CatalogRequest& request, Session& state, DesktopApi& desktop,
                  QWidget* parent = nullptr);
    ~CatalogEditor() override;

    // Tests choose the map file; the default asks with a file dialog.
    using MapChooser = std::function<QString(QWidget* parent)>;
    static void setMapChooser(MapChooser chooser);

    bool openedFromList() const { return fromList_; }
    bool adding() const { return adding_; }
    // The id of the item saved; none until a save.
    std::optional<CatalogId> saved() const { return saved_; }

  private:
    // Sets up the kind's form and takes the controls the editor works with.
    void build();
    template <typename Form>
    void takeCommon(const Form& form);
    void connectCourseMap(QPushButton* pick);
    void connectTypePictures(const Ui::Info_Types& form);
    void load();
    void save();

    // Courses
    void pickMap();
    void seeMap();
    void showMap(bool show);
    // Types
    void chooseColour(int option);
    void choosePicture(int index);
    void placeFrame(QWidget* frame);

    const EditorSpec& spec_;
    Session& state_;
    DesktopApi& desktop_;
    CatalogRequest request_;
    std::optional<CatalogId> saved_;
    bool fromList_ = false;
    bool adding_ = false;
    CatalogItem loaded_;
    QString nameAtLoad_;

    // One of the four forms, the one of the kind.
    std::unique_ptr<Ui::Info_Courses> courseForm_;
    std::unique_ptr<Ui::Info_Milestones> milestoneForm_;
    std::unique_ptr<Ui::Info_Types> typeForm_;
    std::unique_ptr<Ui::Info_Shoes> shoeForm_;

    QWidget* fields_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* default_ = nullptr;
    std::vector<QLineEdit*> stats_;
    QPlainTextEdit* description_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* exit_ = nullptr;
    // Courses
    QLineEdit* map_ = nullptr;
    QPushButton* seeMap_ = nullptr;
    QLabel* mapImage_ = nullptr;
    // Types
    QLineEdit* displayColor_ = nullptr;
    QGroupBox* frmColors_ = nullptr;
    QGroupBox* frmImages_ = nullptr;
    QLabel* image_ = nullptr;
    QString colour_;
    QString imageTag_;
    // Shoes
    QDateEdit* date_ = nullptr;
    QLabel* shoeUsed_ = nullptr;  // share of the pair's distance limit
};

}  // namespace kestrun
