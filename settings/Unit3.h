#pragma once

#include <QDialog>
#include <QFileIconProvider>
#include <QString>

class QFileSystemModel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;
class Tsettings;

// The movie folder picker: a folder tree under the desktop; OK hands the chosen folder to the
// settings dialog's movie-folder field, and nothing else.
class Tsetdir final : public QDialog {
    Q_OBJECT

public:
    explicit Tsetdir(Tsettings& settings, QWidget* parent = nullptr);
    ~Tsetdir() override;

    void OKBtnClick();

    // The folder the tree's single top node stands for.
    QString TopFolder() const { return Top; }

    QTreeView* ShellTreeView1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Tsettings& Settings;
    QString Top;
    QFileIconProvider Icons;
    QFileSystemModel* Folders;
    QSortFilterProxyModel* Tree;
    bool ShownBefore = false;
};

// The user's desktop folder, or home where there is none.
QString DesktopFolder();
