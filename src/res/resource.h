// Resource numbers of the docklet library.
#pragma once

// The DLL's manifest (ISOLATIONAWARE_MANIFEST_RESOURCE_ID): its dependencies
// also bind the DLL's own imports.
#define IDR_VISUAL_STYLES_MANIFEST 2

#define IDD_ABOUT 102
#define IDD_ACCOUNT_GENERAL 103
#define IDD_ACCOUNT_DISPLAY 106
#define IDD_ACCOUNT_LOCAL 107
#define IDD_ACCOUNT_PROGRAMS 108
#define IDD_ACCOUNT_EXPERIENCE 109
#define IDD_ACCOUNT_ADVANCED 110
#define IDD_SETTINGS_FONT 111
#define IDD_SETTINGS_GENERAL 112
#define IDD_PLACEHOLDER 113
#define IDD_SETTINGS_ICONS 114
#define IDD_ADVANCED_DISPLAY 137
#define IDD_SETTINGS_CONNECTION_FILES 150
#define IDD_CHOOSE_MONITORS 160
#define IDD_GATEWAY_SETTINGS 161
#define IDD_CONNECT_TO 170
#define IDD_ACCOUNT_REVIEW 171
#define IDD_QUIET_SETUP 190
#define IDD_SETTINGS_SIGN_INS 192
#define IDD_SIGN_IN 193
#define IDD_IMPORT_PROGRESS 172
#define IDD_FILE_PASSWORD 173
#define IDD_FOUND_SOURCES 174

// Colour-depth strips of the Display page, one for each colour depth.
#define IDB_COLORS_8 132
#define IDB_COLORS_15 133
#define IDB_COLORS_16 134
#define IDB_COLORS_24 136
#define IDB_COLORS_32 135
#define IDB_ABOUT_PICTURE 1002
#define IDB_ABOUT_PICTURE_120 182 // the About picture drawn for 125 %, 150 % and 200 %
#define IDB_ABOUT_PICTURE_144 183
#define IDB_ABOUT_PICTURE_192 184

#define IDC_ABOUT_TEXT 1001
#define IDC_ABOUT_PICTURE 1003

// Page icons (decorations at the top left of the configuration pages and beside their groups).
#define IDI_SETTINGS_GENERAL 120 // General Settings page: a label tag
#define IDI_SERVER_AUTH 121      // account Advanced page: a shield with a padlock
#define IDI_SETTINGS_FONT 122    // Font page: a letter A
#define IDI_DISPLAY 123          // account Display page and the Advanced Display Settings dialog: a monitor
#define IDI_KEYBOARD 124         // Local Resources page, "Keyboard"
#define IDI_SOUND 125            // Local Resources page, top: a speaker
#define IDI_SETTINGS_ICONS 126   // Icons page: pictures
#define IDI_EXPERIENCE 127       // account Experience page: a speed gauge
#define IDI_ACCOUNT 128          // account General page: a user at a computer
#define IDI_DEVICES 129          // Local Resources page, "Local devices & resources": a drive
#define IDI_COLORS 130           // account Display page, "Colors": a palette
#define IDI_PROGRAMS 131         // account Programs page: a program window
#define IDI_SIGNING 140          // Connection Files page: a certificate with a seal

// General Settings page.
#define IDC_SETTINGS_LABEL 1004
#define IDC_ACCOUNT_LIST 1006
#define IDC_ADD_ACCOUNT 1008
#define IDC_EDIT_ACCOUNT 1009
#define IDC_DELETE_ACCOUNT 1010
#define IDC_BACKUP 1016
#define IDC_RESTORE 1019
#define IDC_CONNECT_ON_SELECT 1077
#define IDC_MOVE_DOWN 1178
#define IDC_MOVE_UP 1179
#define IDC_IMPORT_ACCOUNTS 1080
#define IDC_EXPORT_ACCOUNT 1081
#define IDC_SHOW_ANSWERING 1250
#define IDC_ACCOUNT_FIND 1251

// Font page.
#define IDC_FONT_BACK_COLOR 1005
#define IDC_FONT_COLOR 1021
#define IDC_FONT_FACE 1026
#define IDC_FONT_SIZE 1029
#define IDC_FONT_SIZE_SPIN 1031
#define IDC_FONT_SAMPLE 1033
#define IDC_FONT_ALPHA 1045
#define IDC_FONT_BACK_ALPHA 1048
#define IDC_FONT_ALPHA_TEXT 1049
#define IDC_FONT_BACK_ALPHA_TEXT 1052

// Icons page: each preview's id is its hidden path box's id + 23.
#define IDC_ICONS_BACKGROUND_PATH 1005
#define IDC_ICONS_MENU_PATH 1007
#define IDC_ICONS_BACKGROUND_PREVIEW 1028
#define IDC_ICONS_MENU_PREVIEW 1030
#define IDC_ICONS_BACKGROUND_BROWSE 1032
#define IDC_ICONS_MENU_BROWSE 1034
#define IDC_ICONS_BACKGROUND_RESET 1035
#define IDC_ICONS_MENU_RESET 1037

// Connection Files page.
#define IDC_SIGNING_OFF 1200
#define IDC_SIGNING_ON 1201
#define IDC_SIGNING_LIST 1202
#define IDC_SIGNING_CREATE 1203
#define IDC_SIGNING_CHOSEN 1204
#define IDC_SIGNING_FORM 1205
#define IDC_SIGNING_PROBLEM 1206
#define IDC_SIGNING_TRUST 1207
#define IDC_SIGNING_QUIET 1208
#define IDC_SIGNING_COPY 1209
#define IDC_SIGNING_GUIDED 1210

// Account editor, General page.
#define IDC_ACCOUNT_COMPUTER 1018
#define IDC_ACCOUNT_NAME 1020
#define IDC_ACCOUNT_USER 1023
#define IDC_ACCOUNT_PASSWORD 1025
#define IDC_ACCOUNT_PORT 1027
#define IDC_ACCOUNT_IMAGE_PREVIEW 1073
#define IDC_ACCOUNT_IMAGE_BROWSE 1074
#define IDC_ACCOUNT_IMAGE_RESET 1075
#define IDC_ACCOUNT_IMAGE_PATH 1076
#define IDC_ACCOUNT_GROUP 1340

// Account editor, Display page.
#define IDC_DISPLAY_BAR 1024
#define IDC_DISPLAY_SIZE 1053
#define IDC_DISPLAY_COLORS 1054
#define IDC_DISPLAY_SIZE_TEXT 1064
#define IDC_DISPLAY_COLOR_STRIP 1065
#define IDC_DISPLAY_ADVANCED 1066
#define IDC_DISPLAY_MULTIMON 1300
#define IDC_DISPLAY_CHOOSE_MONITORS 1301
#define IDC_DISPLAY_MONITOR_NOTE 1302

// Account editor, Local Resources page.
#define IDC_LOCAL_PRINTERS 1040
#define IDC_LOCAL_CLIPBOARD 1042
#define IDC_LOCAL_SMART_CARDS 1043
#define IDC_LOCAL_SERIAL_PORTS 1044
#define IDC_LOCAL_DRIVES 1046
#define IDC_LOCAL_PNP_DEVICES 1050
#define IDC_LOCAL_SOUND 1055
#define IDC_LOCAL_KEYBOARD 1056

// Account editor, Programs page.
#define IDC_PROGRAMS_RUN 1022
#define IDC_PROGRAMS_PATH 1039
#define IDC_PROGRAMS_FOLDER 1047

// Account editor, Experience page.
#define IDC_EXPERIENCE_RECONNECT 1036
#define IDC_EXPERIENCE_BACKGROUND 1041
#define IDC_EXPERIENCE_FONT_SMOOTHING 1051
#define IDC_EXPERIENCE_PERFORMANCE 1057
#define IDC_EXPERIENCE_COMPOSITION 1058
#define IDC_EXPERIENCE_DRAG_CONTENTS 1059
#define IDC_EXPERIENCE_ANIMATION 1060
#define IDC_EXPERIENCE_THEMES 1061
#define IDC_EXPERIENCE_BITMAP_CACHING 1062
#define IDC_EXPERIENCE_CURSOR_BLINKING 1068

// Account editor, Advanced page.
#define IDC_ADVANCED_SERVER_AUTH 1063
#define IDC_ADVANCED_ADMIN_SESSION 1330
#define IDC_ADVANCED_WEB_SIGN_IN 1331
#define IDC_ADVANCED_GATEWAY 1332
#define IDC_ADVANCED_WAKE 1333
#define IDC_ADVANCED_WAKE_NOTE 1334
#define IDC_ADVANCED_WAKE_MAC 1335
#define IDC_ADVANCED_WAKE_ADDRESS 1336
#define IDC_ADVANCED_WAKE_PORT 1337
#define IDC_ADVANCED_PROTECT_SIGN_IN 1338
#define IDC_ADVANCED_PROTECT_NOTE 1339

// Advanced Display Settings dialog.
#define IDC_WINDOW_LEFT_SPIN 1011
#define IDC_WINDOW_LEFT 1012
#define IDC_WINDOW_TOP 1013
#define IDC_WINDOW_TOP_SPIN 1014
#define IDC_WINDOW_RIGHT 1015
#define IDC_WINDOW_BOTTOM 1017
#define IDC_SMART_SIZING 1067
#define IDC_WINDOWED 1069
#define IDC_MAXIMIZED 1070
#define IDC_POSITION_ABSOLUTE 1071
#define IDC_POSITION_CENTER 1072

// Choose Monitors dialog.
#define IDC_MONITORS_LIST 1310
#define IDC_MONITORS_PRIMARY 1311

// Gateway Settings dialog.
#define IDC_GATEWAY_NONE 1320
#define IDC_GATEWAY_USE 1321
#define IDC_GATEWAY_ADDRESS 1322
#define IDC_GATEWAY_BYPASS 1323
#define IDC_GATEWAY_LOGON 1324
#define IDC_GATEWAY_SHARE 1325

// Connect to dialog.
#define IDC_CONNECT_TO_TEXT 1350
#define IDC_CONNECT_TO_LIST 1351
#define IDC_CONNECT_TO_NOTE 1352
#define IDC_CONNECT_TO_USE_SETTINGS 1353
// Review of imported or restored accounts.
#define IDC_REVIEW_INTRO 1461
#define IDC_REVIEW_TEXT 1462
#define IDC_REVIEW_LIST 1463
// Importing other managers' lists: the progress, a file's password, the
// sources found, and the entries of Import...'s menu.
#define IDC_IMPORT_PROGRESS_TEXT 1490
#define IDC_IMPORT_PROGRESS_BAR 1491
#define IDC_FILE_PASSWORD_TEXT 1492
#define IDC_FILE_PASSWORD 1493
#define IDC_FOUND_SOURCES_LIST 1494
#define IDC_FOUND_SOURCES_NOTE 1495
#define IDM_IMPORT_FILES 1496
#define IDM_IMPORT_FOLDER 1497
#define IDM_IMPORT_FIND 1498
// The hotkey boxes of the two General pages.
#define IDC_MENU_HOTKEY 1480
#define IDC_ACCOUNT_HOTKEY 1481
// The notes beside them: why the key a box holds is not in use.
#define IDC_MENU_HOTKEY_NOTE 1482
#define IDC_ACCOUNT_HOTKEY_NOTE 1483
// Set Up Quiet Connections: what the steps do, then how far they came.
#define IDC_QUIET_TEXT 1530
// The General page's line of what Windows shows, and its link to the steps.
#define IDC_QUIET_LINE 1531
#define IDC_QUIET_LINK 1532
// The account editor's General page: the sign-in Windows keeps for the
// account's computer, and the button that has Windows forget it.
#define IDC_ACCOUNT_SAVED_SIGN_IN 1490
#define IDC_ACCOUNT_FORGET_SIGN_IN 1491

// Sign-ins page of the settings sheet, its Sign-in dialog, and "Sign in
// with:" on the account's General page.
#define IDC_SIGN_IN_LIST 1600
#define IDC_ADD_SIGN_IN 1601
#define IDC_EDIT_SIGN_IN 1602
#define IDC_DELETE_SIGN_IN 1603
#define IDC_SIGN_IN_NAME 1604
#define IDC_SIGN_IN_USER 1605
#define IDC_SIGN_IN_DOMAIN 1606
#define IDC_SIGN_IN_PASSWORD 1607
#define IDC_SIGN_IN_PASSWORD_NOTE 1608
#define IDC_ACCOUNT_SIGN_IN 1609
