// commandids.h: the command identifiers of the menu VORLIXMAIN, named once for the menu resource
// that assigns them and the WM_COMMAND handling that acts on them. The numbers are the program's
// interface: replay scripts and the desktop sessions name items by them, so they never change.
#pragma once

#include "platform/win16.h"

// "&File".
constexpr WORD cmdLoadSettings = 200;
constexpr WORD cmdSaveSettings = 201;
constexpr WORD cmdQuit = 105;

// "&Edit".
constexpr WORD cmdSelectNextObject = 104;
constexpr WORD cmdDeleteAllObjects = 101;
constexpr WORD cmdDeleteLastObject = 102;
constexpr WORD cmdCopyToClipboard = 103; // grayed, and no command behind it

// "&Edit" / "set number of &side buildings": a set has id - 300 buildings.
constexpr WORD cmdNoSideBuilding = 301;
constexpr WORD cmdOneSideBuilding = 302;
constexpr WORD cmdTwoSideBuildings = 303;

// "&Edit" / "select &parameter to edit": the pad edits parameter id - 400.
constexpr WORD cmdEditLake = 400;
constexpr WORD cmdEditStreetDistance = 401;
constexpr WORD cmdEditBuildingHeight = 402;
constexpr WORD cmdEditBuildingLocation = 403;

// "&View": the number of streets, and the parts of the picture that are drawn.
constexpr WORD cmdOneHorizontalStreet = 317;
constexpr WORD cmdTwoHorizontalStreets = 318;
constexpr WORD cmdOneVerticalStreet = 319;
constexpr WORD cmdTwoVerticalStreets = 320;
constexpr WORD cmdDrawLake = 313;
constexpr WORD cmdDrawBackground = 314;
constexpr WORD cmdDrawStreets = 315;
constexpr WORD cmdDrawSun = 316;

// "&Options".
constexpr WORD cmdSmallSun = 322;
constexpr WORD cmdLargeSun = 323;
constexpr WORD cmdIncludeTallBuilding = 300;
constexpr WORD cmdRandomTallSize = 321;

// "&Options" / ... / "number of building &repetitions": items "1" to "9" place id - 303 sets
// per click.
constexpr WORD cmdRepetitions1 = 304;
constexpr WORD cmdRepetitions9 = 312;
constexpr int16_t repetitionChoices = cmdRepetitions9 - cmdRepetitions1 + 1;

// "&Help": the three topics, shown as topic id - 510, and the About box.
constexpr WORD cmdMainHelp = 510;
constexpr WORD cmdLakesHelp = 511;
constexpr WORD cmdSizesHelp = 512;
constexpr WORD cmdCopyright = 120;
