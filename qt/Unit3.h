#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTreeView;
class TFolderTree;
class Tsettings;

// The movie folder picker. It is made with the settings dialog because OK writes the chosen
// folder into that dialog's movie folder field; it changes nothing else.
class Tsetdir final : public QDialog {
    Q_OBJECT

public:
    explicit Tsetdir(Tsettings& settings, QWidget* parent = nullptr);
    ~Tsetdir() override;

    void OKBtnClick();
    void setVisible(bool visible) override;

    // The folder the tree's single top node stands for.
    QString TopFolder() const { return Top; }

    // Stands for the tree view, which is made when it is first used or the picker first shown,
    // whichever comes first. The picker is made at start-up but seldom shown, and the view
    // costs more memory than all the rest of it.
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
