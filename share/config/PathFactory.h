#pragma once
// CPathFactory: the one source of file and folder locations of the client family that share
// serves. Static functions only, no state. Every location is relative to the current
// directory and begins with "./" (except the bare names and the market-data folder).
//
// Public area, shared by the users of an installation: ./CONFIG/, ./image/, ./font/,
// ./template/, ./offlinedata/, ./workspace/, ./dump. Private area of one user: ./private/,
// then the user name and "/" when the name is not empty (an empty name falls into
// ./private/ itself). User names are inserted as given, but a name holding "/", "\\" or
// ".." could lead out of ./private/: it has no private area, and every private path of it
// is the empty text. Folder results end with "/".
//
// The char* getters return the path as GBK (the ANSI code page) in a 260-byte buffer of
// their own that lives as long as the process; the next call of the same getter overwrites
// it, so a caller copies the text before that. A path that does not fit (259 bytes and the
// terminator) gives the empty text.
#include "cstring.h"

// The file tables: getter name and file name. Each getter joins its folder and the name.
#define SHARE_BARE_FILE_NAMES(X)                          \
    X(GetSysConfigFileName, L"sys_config.xml")            \
    X(GetIndexFileName, L"sys_index.xml")                 \
    X(GetSysBlocksFileName, L"sys_blocks.xml")            \
    X(GetRelativeMerchsFileName, L"relative_merchs.xml")  \
    X(GetHkWarrantFileName, L"hk_warrants.xml")           \
    X(GetVirtualMarketFileName, L"virtualMarket.xml")     \
    X(GetOptContractMulFileName, L"optContractMul.xml")   \
    X(GetGridHeadFileName, L"grid_head.xml")              \
    X(GetEssenceHttpInfoPath, L"essence_httpinfo.txt")

// Under GetPublicConfigPath().
#define SHARE_PUBLIC_CONFIG_FILES(X)                                 \
    X(GetServerInfoPath, L"server_info.xml")                         \
    X(GetTradeModulePath, L"trade_module.xml")                       \
    X(GetSortServerPath, L"sort_server.xml")                         \
    X(GetUserInfoPath, L"user_info.xml")                             \
    X(GetSysConfigFilePath, L"sys_config.xml")                       \
    X(GetCaptionConfigFilePath, L"caption_config.xml")               \
    X(GetToolBarConfigFilePath, L"toolbar_config.xml")               \
    X(GetMarketInfoFilePath, L"market_info.xml")                     \
    X(GetArbitragePublicPath, L"Arbitrage.xml")                      \
    X(GetLoginErrServerPath, L"loginerr.xml")                        \
    X(GetAHcfgPath, L"AHcfg.xml")                                    \
    X(GetPublicNotifyMsgTemp, L"notifyfiletemp.rtf")                 \
    X(GetFlagIndexFileFullName, L"flag_index.xml")                   \
    X(GetSysIndexFileFullName, L"sys_index.xml")                     \
    X(GetSysBlocksFileFullName, L"sys_blocks.xml")                   \
    X(GetUserBlocksPulbicFilePullName, L"user_blocks.xml")           \
    X(GetCustomBlocksPulbicFilePullName, L"custom_blocks.xml")       \
    X(GetTradeUserInfoPath, L"trade_user_info.xml")                  \
    X(GetLanguageSetupFileName, L"LanguageSetup.xml")                \
    X(GetSkinSetupFileName, L"SkinSetup.ini")                        \
    X(GetConfigIniFileName, L"Config.ini")                           \
    X(GetSymboleFileName, L"symbols.xml")                            \
    X(GetRecentTradeDayFileName, L"tradeday.cfg")                    \
    X(GetLoadRecordFileName, L"LoadRecord.txt")                      \
    X(GetDumpSettingFileName, L"DumpSetting.ini")

// Under GetPrivateConfigPath(user).
#define SHARE_PRIVATE_CONFIG_FILES(X)                                \
    X(GetGridHeadFilePath, L"grid_head.xml")                         \
    X(GetProxyInfoPath, L"proxy_info.xml")                           \
    X(GetAlarmMerchPath, L"alarms.xml")                              \
    X(GetFutureAlarmPath, L"future_alarms.xml")                      \
    X(GetOptAlarmMerchPath, L"opt_alarms.xml")                       \
    X(GetOptMonitorMerchPath, L"opt_monitor.xml")                    \
    X(GetCustomAlarmPath, L"CustomAlm.wav")                          \
    X(GetIntervalTrendPath, L"interval_trend.xml")                   \
    X(GetArbitragePath, L"Arbitrage.xml")                            \
    X(GetFavBrokerPath, L"favbroker.xml")                            \
    X(GetLoginBackUpPath, L"LoginBk.dat")                            \
    X(GetVcmMerchPath, L"vcm.xml")                                   \
    X(GetSysIndexParamsFileFullName, L"sys_index_params.xml")        \
    X(GetModifyIndexFileFullName, L"modify_index.xml")               \
    X(GetModifyIndexParamsFileFullName, L"modify_index_params.xml")  \
    X(GetUserIndexFileFullName, L"user_index.xml")                   \
    X(GetUserIndexParamsFileFullName, L"user_index_params.xml")      \
    X(GetSelfDrawFileFullName, L"self_draw.xml")                     \
    X(GetUserBlocksFileFullName, L"user_blocks.xml")                 \
    X(GetCustomBlocksFileFullName, L"custom_blocks.xml")             \
    X(GetChouMaParamFullName, L"chouMaParam.xml")                    \
    X(GetPrivateHjfgParamPath, L"Hjfg.xml")                          \
    X(GetProfitLossFilePath, L"TradeLoacate.plf")

// Under GetImagePath().
#define SHARE_IMAGE_FILES(X)                                              \
    X(GetImageLogoFilePath, L"logo.png")                                  \
    X(GetImageLoginLogoPath, L"logo.png")                                 \
    X(GetImageMainFrameBkGroundPath, L"MainFrameBkGroud.jpg")             \
    X(GetImageMainIcon48Path, L"Main48.ico")                              \
    X(GetImageMainIcon32Path, L"Main32.ico")                              \
    X(GetTradeIcoPath, L"TradeLogo.ico")                                  \
    X(GetTitleBmpPath, L"login_caption.bmp")                              \
    X(GetImageAlarmPath, L"alarm.bmp")                                    \
    X(GetImageMenuBarBtnPath, L"titlebar_menu.bmp")                       \
    X(GetImageMenuItemPath, L"menuItem.png")                              \
    X(GetImageLoginCaptionPath, L"title.png")                             \
    X(GetImageTradeLoginCaptionPath, L"TradeTitle.png")                   \
    X(GetImageTradeLoginLogoPath, L"TradeLogo.png")                       \
    X(GetImageLoginTitlePicture, L"title_picture.png")                    \
    X(GetImageLoginSettingPath, L"set.png")                               \
    X(GetImageTradeLoginSettingPath, L"TradeLoginSetting.png")            \
    X(GetImageLoginClosePath, L"exit.png")                                \
    X(GetImageTradeLoginClosePath, L"TradeExit.png")                      \
    X(GetImageLoginTopPathSimple, L"banner.png")                          \
    X(GetImageLoginTopPathTraditional, L"bannerTraditional.png")          \
    X(GetImageLoginBottomPath, L"input_bg.png")                           \
    X(GetImageLoginConnectPath, L"login_btn.png")                         \
    X(GetImageTradeLoginConnectPath, L"TradeLogin_btn.png")               \
    X(GetImageLoginCancelPath, L"cancel_btn.png")                         \
    X(GetImageLoginCheckPath, L"Logincheck.png")                          \
    X(GetImageLoginUnCheckPath, L"Loginuncheck.png")                      \
    X(GetImageTradeLoginCheckPath, L"TradeLogincheck.png")                \
    X(GetImageTradeLoginUnCheckPath, L"TradeLoginuncheck.png")            \
    X(GetImageNotifyCheckPath, L"Notifycheck.png")                        \
    X(GetImageNotifyUnCheckPath, L"Notifyuncheck.png")                    \
    X(GetImageTradeLogoFilePath, L"tradeLogo.png")                        \
    X(GetImageKLinePath, L"kadvertise.gif")                               \
    X(GetImageBtnPaht, L"btnadvertise.gif")                               \
    X(GetImageTabOutPath, L"Tab_Out.png")                                 \
    X(GetImageTabTitleBKPath, L"Tab_Title_BK.bmp")                        \
    X(GetImageTabLogoPath, L"loginLogo.png")                              \
    X(GetImageTabSysMenuPath, L"Tab_SysMenu.bmp")                         \
    X(GetImageTabPreBtnPath, L"Tab_Left.bmp")                             \
    X(GetImageTabNextBtnPath, L"Tab_Right.bmp")                           \
    X(GetImageTBBkImagePath, L"TBK.png")                                  \
    X(GetImageWelcomePathSimple, L"Welcome.png")                          \
    X(GetImageWelcomePathTraditional, L"WelcomeTraditional.png")          \
    X(GetImageQRCodeImgPath, L"二维码.png")                               \
    X(GetImageAboutImgPathSimple, L"About.png")                           \
    X(GetImageAboutImgPathTraditional, L"AboutTraditional.png")           \
    X(GetImageTradeBgImgPathSimple, L"trade_bg.png")                      \
    X(GetImageTradeBgImgPathTraditional, L"trade_bgTraditional.png")      \
    X(GetImageHomeAdvsPathSimple, L"HomeAdvs.png")                        \
    X(GetImageHomeAdvsPathTraditional, L"HomeAdvsTraditional.png")        \
    X(GetImageUserPhotoPath, L"userPhoto.png")

// char* getters under GetPublicConfigPath().
#define SHARE_PUBLIC_CONFIG_ANSI_FILES(X)                  \
    X(GetSysDefaultColorFileName, L"ClrSysDefault.xml")    \
    X(GetSelectStockPulbicPath, L"sel_stock.xml")

// char* getters under GetPrivateConfigPath(user).
#define SHARE_PRIVATE_CONFIG_ANSI_FILES(X)                          \
    X(GetSelectStockPrivatePath, L"sel_stock.xml")                  \
    X(GetIndexUserOnlineFileFullName, L"user_index_online.xml")     \
    X(GetIndexOrgOnlineFileFullName, L"org_index_online.xml")       \
    X(GetUseKLineConfigFileName, L"UseKLineConfig.xml")             \
    X(GetOptAlarmRetFileName, L"OptAlarmRet.dat")                   \
    X(GetOptMonitorRetFileName, L"OptMonitorRet.dat")               \
    X(GetDrawAlarmCurveFileName, L"DrawAlarmCurve.dat")             \
    X(GetCondAlarmRetFileName, L"CondAlarmRet.dat")

class CPathFactory {
public:
    CPathFactory() = delete;

#define SHARE_DECLARE_PATH(name, file) static CString name();
#define SHARE_DECLARE_USER_PATH(name, file) static CString name(const CString& user);
#define SHARE_DECLARE_ANSI_PATH(name, file) static char* name();
#define SHARE_DECLARE_USER_ANSI_PATH(name, file) static char* name(const CString& user);
    SHARE_BARE_FILE_NAMES(SHARE_DECLARE_PATH)
    SHARE_PUBLIC_CONFIG_FILES(SHARE_DECLARE_PATH)
    SHARE_PRIVATE_CONFIG_FILES(SHARE_DECLARE_USER_PATH)
    SHARE_IMAGE_FILES(SHARE_DECLARE_PATH)
    SHARE_PUBLIC_CONFIG_ANSI_FILES(SHARE_DECLARE_ANSI_PATH)
    SHARE_PRIVATE_CONFIG_ANSI_FILES(SHARE_DECLARE_USER_ANSI_PATH)
#undef SHARE_DECLARE_PATH
#undef SHARE_DECLARE_USER_PATH
#undef SHARE_DECLARE_ANSI_PATH
#undef SHARE_DECLARE_USER_ANSI_PATH

    // Public folders.
    static CString GetRootPath();             // ./
    static CString GetPublicConfigPath();     // ./CONFIG/
    static CString GetPublicWorkspacePath();  // ./workspace/
    static CString GetImagePath();            // ./image/
    static CString GetFontPath();             // ./font/
    static CString GetTemplatePath();         // ./template/
    static CString GetOfflineDataPath();      // ./offlinedata/
    static CString GetDumpPathName();         // ./dump (no final "/")
    static CString GetMarketDataDir();        // marketdata (a bare name)

    // Private folders.
    static CString GetPrivateRootPath(const CString& user);  // ./private/ + user + "/" (when not empty)
    static CString GetPrivateConfigPath(const CString& user);
    static CString GetPrivateWorkspacePath(const CString& user);
    static CString GetPrivateTradePath(const CString& user);
    static CString GetPrivateExcelPath(const CString& user);
    static CString GetPrivateKLinePath(const CString& user);

    // "dataflag.xml" for kind 0, "historyflag.xml" for any other kind.
    static CString GetMarketDataFlagName(unsigned long kind);
    static CString GetUserTradeCfgFileFullName(const CString& user);  // private trade folder + tradeCfg.xml
    static CString GetUserNoteInfoFilePath(const CString& user);      // private root + note/
    // Private CONFIG/userConfig.json; the public one for an empty user.
    static CString GetUserPrivateConfig(const CString& user);
    static CString GetFundHoldFileFullName();  // ./offlinedata/FundHold.dat
    // ./image/mainframeA.png when active, ./image/mainframeD.png otherwise.
    static CString GetImageMainFrameTitlePath(bool active);

    // marketdata\dataflag.xml or marketdata\historyflag.xml (joined with a backslash).
    static char* GetMarketDataFlagPath(unsigned long kind);
    // Private CONFIG/opt_strategy/<name>.dat.
    static char* GetOptStrategyInfoFileName(const CString& user, const CString& name);

    // The absolute form of a "./"-relative path: an existing entry as the folder search reports
    // it (wildcards act as such), otherwise the current directory followed by the path without
    // its leading "."; either with "\\" separators. Empty for any other path.
    static CString ComPathToAbsPath(const CString& path);
    // Finds an existing copy of a configuration file, the user's private copy (when the user is
    // not empty) before the public one. An empty file name gives false and leaves `found`
    // alone; otherwise `found` is emptied, then receives the path found.
    static bool GetExistConfigFileName(CString& found, const CString& fileName, const CString& user);
    // Where a configuration file is saved: private for a user, public without; empty for an
    // empty file name. Nothing is created.
    static CString GetSaveConfigFileName(const CString& fileName, CString user);
    // Copies the entries of `source` matching `pattern` into `target` (no sub-folders); each
    // copy keeps an existing target when failIfExists is non-zero. Failures are silent.
    static void FileCopyTo(CString source, CString target, CString pattern, int failIfExists);
    // The user's private CONFIG/TradeLoacate.mdb, first copied from the public folder when the
    // user has none; empty when it neither exists nor could be copied.
    static CString GetProfitLossDbPath(const CString& user);
};
