#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTreeView;
class TFolderTree;
class Tsettings;

// The movie folder picker: a folder tree under the desktop; OK hands the chosen folder to the
// settings dialog's movie-folder field, and nothing else.
class Tsetdir final : public QDialog {
    Q_OBJECT

public:
    explicit Tsetdir(Tsettings& settings, QWidget* parent = nullptr);
    ~Tsetdir() override;

    void OKBtnClick();
    void setVisible(bool visible) override;

    // The folder the tree's single top node stands for.
    QString TopFolder() const { return Top; }

    // Reads as the tree view, which is made when first reached, at the latest when the picker
    // is first shown: a view costs more memory than all the rest of the picker, and the picker
    // is made at start-up but seldom shown.
    class TTreeView {
    public:
        explicit TTreeView(Tsetdir& picker) : Picker(picker) {}
        QTreeView* operator->() const { return Picker.TreeView(); }
        operator QTreeView*() const { return Picker.TreeView(); }

    private:
        Tsetdir& Picker;
    };

    TTreeView ShellTreeView1{*this};
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTreeView* TreeView();

    Tsettings& Settings;
    QString Top;
    TFolderTree* Folders = nullptr;
    QTreeView* View = nullptr;
    bool ShownBefore = false;
};

// The user's desktop folder, or home where there is none.
QString DesktopFolder();
