// The updater's one window, TForm_Update: the hidden start-up decision and update check, and
// the two-page wizard that downloads the update.
#pragma once

#include "net/httpclient.h"
#include "skin/skindata.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/gauges.h"
#include "ui/imglist.h"
#include "ui/listbox.h"
#include "ui/listview.h"
#include "ui/notebook.h"
#include "ui/stdctrls.h"

namespace updater {

using ui::String;

// Row states of ListView_files: the picture index of ImageList.
enum TFileState { fsWaiting = -1, fsFetching = 0, fsFetched = 1, fsFailed = 2 };

class TForm_Update : public ui::TForm {
    UI_CLASS()
public:
    explicit TForm_Update(ui::TComponent* owner);

    String AppDir;  // the program folder, with its final "\"
    String SubSys;  // base name of the update list on the server
    ui::TStringList FileList;  // the names of the update list, in its order

    ui::TImage* Image1;
    ui::TNotebook* Notebook_step;
    ui::TLabel* Label1;
    ui::TListBox* ListBox_servers;
    ui::TGroupBox* GroupBox1;
    ui::TLabel* Label2;
    ui::TEdit* Edt_url;
    ui::TLabel* Label3;
    ui::TListView* ListView_files;
    ui::TGauge* Gauge_process;
    ui::TButton* Button1;
    ui::TButton* btn_pre;
    ui::TButton* btn_next;
    net::THttpClient* HTTPFiles;
    ui::TImageList* ImageList;
    skin::TSkinData* sd1;
    skin::TSkinStore* SkinStore1;

    void FormCreate(ui::TObject* sender);
    bool CheckForUpdate();
    void ListBox_serversClick(ui::TObject* sender);
    void btn_nextClick(ui::TObject* sender);
    void btn_preClick(ui::TObject* sender);
    void Notebook_stepPageChanged(ui::TObject* sender);
    void FormShow(ui::TObject* sender);
    void FormCloseQuery(ui::TObject* sender, bool& canClose);
    void FormClose(ui::TObject* sender, ui::TCloseAction& action);
    void HTTPFilesPacketRecvd(ui::TObject* sender);

private:
    void BuildComponents();
    void BuildServerPage(ui::TPage* page);
    void BuildProgressPage(ui::TPage* page);
    void BuildButtons();
    void BuildNonVisual();
    void BuildSkin();
    void LoadSkin();
    void BindEvents();

    void StartUp();
    bool FollowSchedule(bool noSchedule, bool marker);
    void ReadUpdateConfig();
    void AskToUpdate();
    void ReportNothingNewer(bool noSchedule, bool marker);
    bool FetchUpdateList();
    bool IsNewer(const String& name) const;
    void WriteScheduleNow();
    void ShowMessage(const String& text);

    void DownloadFiles();
    void DownloadFile(int row);
    void AddRow(const String& caption, TFileState state);
    void SetRowState(int row, TFileState state);

    bool checkFailed_ = false;  // the last check could not fetch the update list
    bool stepping_ = false;     // btn_nextClick runs, and its waits handle messages
};

}  // namespace updater
