/* The basket dialog: its set-up, the binding of the library, and the commands that start,
   stop and synchronise the worker threads. */
#include <stdio.h>
#include <vector>
#include "basket/basket.h"
#include "basket/BasketThreads.h"

static HMODULE hLib;            /* the library, loaded at each opening */
static char cLibPath[MAX_PATH]; /* where the last opening looked for the library */
static const char *cMissing;    /* the operation it did not find, NULL if none */
static BOOL bBound;             /* the last opening found the library and all three operations */
/* References that openings ended by "Конец" left, to a library other than the one bound now:
   threads of those openings may still call it. The close box lets them go with hLib. */
static std::vector<HMODULE> hLeft;

#define BASKET_NO_SEMAPHORE   "Не удалось создать семафор «BASKETBALL»"
#define BASKET_UNSYNCHRONISED "Синхронизировать нечем: потоки работают без синхронизации."

/* Every worker thread not yet handed to a release. Kept across openings: "Конец" leaves its
   threads to end after their pass, and one held in PUSHBALL's box may outlive the dialog by
   as long as the box stays up; the close box of a later opening frees the library only once
   every one of them has ended. "Старт" and the close box close the handles of those that have. */
static std::vector<HANDLE> hWorkers;

/* Only from the program's own folder: a bare name would also search the current directory
   and PATH, and a planted file of that name would run inside the program. The pointers are
   written only when all three are found: threads of an earlier opening may still be using
   them, and they keep a reference to that library until they end. */
static void LibraryLoad(void)
{
    char cModule[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, cModule, sizeof cModule);
    if (n == 0 || n >= sizeof cModule || !LibraryPathFromModule(cModule, cLibPath, sizeof cLibPath)) {
        lstrcpynA(cLibPath, BASKET_LIBRARY, sizeof cLibPath);
        return;
    }
    hLib = LoadLibraryA(cLibPath);
    if (!hLib)
        return;
    PUSHBALLPROC pPush = (PUSHBALLPROC)GetProcAddress(hLib, "PUSHBALL");
    COLORBALLPROC pColor = (COLORBALLPROC)GetProcAddress(hLib, "COLORBALL");
    COUNTBALLPROC pCount = (COUNTBALLPROC)GetProcAddress(hLib, "COUNTBALL");
    if (!pPush)
        cMissing = "PUSHBALL";
    else if (!pColor)
        cMissing = "COLORBALL";
    else if (!pCount)
        cMissing = "COUNTBALL";
    if (cMissing) {
        FreeLibrary(hLib);
        hLib = NULL;
        return;
    }
    PUSHBALL = pPush;
    COLORBALL = pColor;
    COUNTBALL = pCount;
    bBound = TRUE;
}

/* "Конец" leaves the library loaded and the next opening loads it again: the reference that
   opening left is one too many once the same library is bound again, or the close box would
   never unload it. */
static void LibraryBind(void)
{
    if (hLib)
        hLeft.push_back(hLib);
    hLib = NULL;
    bBound = FALSE;
    cMissing = NULL;
    LibraryLoad();
    for (size_t k = 0; k < hLeft.size();) {
        if (hLeft[k] == hLib) {
            FreeLibrary(hLeft[k]);
            hLeft.erase(hLeft.begin() + k);
        } else {
            k++;
        }
    }
}

static void WorkersPrune(void)
{
    size_t k = 0;
    while (k < hWorkers.size()) {
        if (WaitForSingleObject(hWorkers[k], 0) == WAIT_OBJECT_0) {
            CloseHandle(hWorkers[k]);
            hWorkers.erase(hWorkers.begin() + k);
        } else {
            k++;
        }
    }
}

struct LIBRELEASE {
    std::vector<HMODULE> hLibs;
    std::vector<HANDLE> hThreads;
};

static DWORD WINAPI ReleaseWhenEnded(LPVOID lpParameter)
{
    LIBRELEASE *pRelease = (LIBRELEASE *)lpParameter;
    size_t nThreads = pRelease->hThreads.size();
    for (size_t k = 0; k < nThreads; k += MAXIMUM_WAIT_OBJECTS) {
        DWORD nWait = (DWORD)(nThreads - k < MAXIMUM_WAIT_OBJECTS ? nThreads - k : MAXIMUM_WAIT_OBJECTS);
        WaitForMultipleObjects(nWait, &pRelease->hThreads[k], TRUE, INFINITE);
    }
    for (HMODULE h : pRelease->hLibs)
        FreeLibrary(h);
    for (HANDLE h : pRelease->hThreads)
        CloseHandle(h);
    delete pRelease;
    return 0;
}

/* A worker can sit in PUSHBALL's warning box for as long as the user leaves it, so the
   library goes only once every worker has ended; a helper thread waits for that, because a
   wait here would stall the workers' display messages, which this thread carries out.
   Should that thread not start, the library simply stays loaded. */
static void LibraryRelease(void)
{
    if (hLib)
        hLeft.push_back(hLib);
    hLib = NULL;
    if (hLeft.empty())
        return;
    WorkersPrune();
    if (hWorkers.empty()) {
        for (HMODULE h : hLeft)
            FreeLibrary(h);
        hLeft.clear();
        return;
    }
    LIBRELEASE *pRelease = new LIBRELEASE;
    pRelease->hLibs = hLeft;
    pRelease->hThreads = hWorkers;
    HANDLE hReleaser = CreateThread(NULL, 0, ReleaseWhenEnded, pRelease, 0, NULL);
    if (hReleaser) {
        CloseHandle(hReleaser);
        hWorkers.clear();
    } else {
        delete pRelease;
    }
    hLeft.clear();
}

static void WorkersStart(HWND hDlg)
{
    char cText[MAX_PATH + 128];
    if (!bBound) {
        if (cMissing)
            sprintf(cText, "В библиотеке %s нет операции %s.\nПотоки не запущены.", cLibPath, cMissing);
        else
            sprintf(cText, "Не удалось загрузить библиотеку %s.\nПотоки не запущены.", cLibPath);
        MessageBoxA(hDlg, cText, BASKET_CAPTION, MB_OK | MB_ICONERROR);
        return;
    }
    WorkersPrune();
    UINT nPeriod[BASKET_THREADS];
    HANDLE hStarted[BASKET_THREADS];
    for (int k = 0; k < BASKET_THREADS; k++)
        nPeriod[k] = GetDlgItemInt(hDlg, IDC_BASKET_EDIT0 + k, NULL, FALSE);
    if (!WorkersCreate(nPeriod, hStarted)) {
        MessageBoxA(hDlg, "Не удалось создать поток: системе не хватает ресурсов.\nПотоки не запущены.", BASKET_CAPTION,
                    MB_OK | MB_ICONERROR);
        return;
    }
    for (HANDLE h : hStarted)
        hWorkers.push_back(h);
}

static void DialogSetUp(HWND hDlg)
{
    static HWND hSpin[BASKET_THREADS];
    static HWND hEdit[BASKET_THREADS];
    int q;
    BasketDisplayNew(hDlg);
    for (q = 0; q < BASKET_SLOTS; q++)
        InterlockedExchange((volatile LONG *)&BALLS[q], 0);
    for (q = 0; q < BASKET_THREADS; q++) {
        hSpin[q] = GetDlgItem(hDlg, IDC_BASKET_SPIN0 + q);
        hEdit[q] = GetDlgItem(hDlg, IDC_BASKET_EDIT0 + q);
        SendMessageA(hSpin[q], UDM_SETBUDDY, (WPARAM)hEdit[q], 0);
        SendMessageA(hSpin[q], UDM_SETRANGE, 0, MAKELONG(PERIOD_MAX, PERIOD_MIN));
        SendMessageA(hSpin[q], UDM_SETPOS, 0, MAKELONG(PERIOD_DEFAULT, 0));
    }
    for (q = 0; q < BASKET_VALUES; q++) {
        SendMessageA(hProgress[q], PBM_SETRANGE, 0, MAKELPARAM(0, BASKET_SLOTS));
        SendMessageA(hProgress[q], PBM_SETPOS, 0, 0);
    }
    if (!hBasketWake)
        hBasketWake = CreateEventA(NULL, TRUE, FALSE, NULL);
    /* the mode outlives the dialog: the box shows the one the next passes take */
    SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_SETCHECK, trysynch ? BST_CHECKED : BST_UNCHECKED, 0);
    LibraryBind();
}

/* Without the semaphore no pass can be guarded: the box is put back, so that it never shows a
   mode the threads do not keep, and the user is told why. */
static void SynchChoose(HWND hDlg)
{
    BOOL bChecked = SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_GETCHECK, 0, 0) != BST_UNCHECKED;
    if (!bChecked || sBasket) {
        trysynch = bChecked ? 1 : 0;
        return;
    }
    SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_SETCHECK, BST_UNCHECKED, 0);
    trysynch = 0;
    char cText[256];
    DWORD dwError = BasketSemaphoreError();
    if (dwError == ERROR_INVALID_HANDLE)
        sprintf(cText, "%s: его имя занято объектом другого типа.\n%s", BASKET_NO_SEMAPHORE, BASKET_UNSYNCHRONISED);
    else
        sprintf(cText, "%s (ошибка %lu).\n%s", BASKET_NO_SEMAPHORE, (unsigned long)dwError, BASKET_UNSYNCHRONISED);
    MessageBoxA(hDlg, cText, BASKET_CAPTION, MB_OK | MB_ICONERROR);
}

static void DialogCommand(HWND hDlg, int nCommand)
{
    switch (nCommand) {
    case IDC_BASKET_SYNCH: SynchChoose(hDlg); break;
    case IDC_BASKET_END:
        BasketStop();
        EndDialog(hDlg, 0);
        break;
    case IDC_BASKET_START: WorkersStart(hDlg); break;
    case IDC_BASKET_STOP: BasketStop(); break;
    }
}

INT_PTR CALLBACK lab5(HWND hDlg, UINT Message, WPARAM wParam, LPARAM)
{
    switch (Message) {
    case WM_INITDIALOG: DialogSetUp(hDlg); return TRUE;
    case WM_COMMAND: DialogCommand(hDlg, LOWORD(wParam)); return TRUE;
    case WM_CLOSE:
        BasketStop();
        LibraryRelease();
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}
