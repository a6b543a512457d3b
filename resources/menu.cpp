// menu.cpp: the menu resource VORLIXMAIN: five popups, their items in order with identifiers,
// texts ("&" mnemonics, "\t" before the key names shown), separators, nested popups and the
// initial check and gray states.
#include "resources/commandids.h"
#include "resources/resources.h"

namespace {

// Flattens a menu tree into one array: a popup entry is followed directly by its children, and
// nesting is carried by the flags alone. The array stays private to this unit and is reached
// through menuResources, which pairs it with its name and entry count for the program's resource
// table.
constexpr UINT P = MF_POPUP;
// Marks the last entry of its level. On a popup it takes effect after that popup's own children,
// so repetition item "9" ends three levels at once and "&Help" is back on the top level.
constexpr UINT E = MF_END;
// Initial state only, so it has to agree with the Scene defaults: setsPerClick starts at 1, and
// the checked item "1" has id 304, 304 - 303 = 1.
constexpr UINT C = MF_CHECKED;
constexpr UINT S = MF_SEPARATOR;

// The indentation is only for the reader. An item appended to a level must take over the end flag
// from the former last one, or the levels after it shift.
const MenuTemplateItem vorlixMain[] = {
    {P, 0, "&File"},
        {0, cmdLoadSettings, "&load settings"},
        {0, cmdSaveSettings, "&save settings"},
        {S, 0, nullptr},
        {E, cmdQuit, "&quit"},
    {P, 0, "&Edit"},
        {0, cmdSelectNextObject, "select &next object\tTAB"},
        {S, 0, nullptr},
        {0, cmdDeleteAllObjects, "delete &all objects\tF5"},
        {0, cmdDeleteLastObject, "&delete last object\tDEL"},
        {S, 0, nullptr},
        {P, 0, "set number of &side buildings"},
            {0, cmdNoSideBuilding, "&no side building"},
            {0, cmdOneSideBuilding, "&1"},
            {C | E, cmdTwoSideBuildings, "&2"},
        {S, 0, nullptr},
        {P, 0, "select &parameter to edit"},
            {C, cmdEditLake, "&lake x- and y-dimension"},
            {0, cmdEditStreetDistance, "horizontal &street distance"},
            {S, 0, nullptr},
            {0, cmdEditBuildingHeight, "building &height"},
            {E, cmdEditBuildingLocation, "&building location"},
        {S, 0, nullptr},
        {MF_GRAYED | E, cmdCopyToClipboard, "&copy to clipboard"},
    {P, 0, "&View"},
        {P, 0, "number of &horizontal streets"},
            {0, cmdOneHorizontalStreet, "1"},
            {C | E, cmdTwoHorizontalStreets, "2"},
        {P, 0, "number of &vertical streets"},
            {0, cmdOneVerticalStreet, "1"},
            {C | E, cmdTwoVerticalStreets, "2"},
        {P | E, 0, "&draw ..."},
            {C, cmdDrawBackground, "... &background"},
            {S, 0, nullptr},
            {C, cmdDrawSun, "... s&un"},
            {C, cmdDrawLake, "... &lake"},
            {C | E, cmdDrawStreets, "... &streets"},
    {P, 0, "&Options"},
        {C, cmdSmallSun, "small sun"},
        {0, cmdLargeSun, "large sun"},
        {P | E, 0, "userdrawn &objects"},
            {C, cmdIncludeTallBuilding, "include a &tall building"},
            {C, cmdRandomTallSize, "random &size of tall building"},
            {S, 0, nullptr},
            {P | E, 0, "number of building &repetitions"},
                {C, cmdRepetitions1, "1"},
                {0, cmdRepetitions1 + 1, "2"},
                {0, cmdRepetitions1 + 2, "3"},
                {0, cmdRepetitions1 + 3, "4"},
                {0, cmdRepetitions1 + 4, "5"},
                {0, cmdRepetitions1 + 5, "6"},
                {0, cmdRepetitions1 + 6, "7"},
                {0, cmdRepetitions1 + 7, "8"},
                {E, cmdRepetitions9, "9"},
    {P | E, 0, "&Help"},
        {0, cmdMainHelp, "&main help text"},
        {0, cmdLakesHelp, "&drawing lakes and changing horizon"},
        {0, cmdSizesHelp, "changing &sizes and object locations"},
        {S, 0, nullptr},
        {E, cmdCopyright, "&copyright"},
};

} // namespace

// The count covers popups and separators too, and sizeof keeps it right when entries are added.
const MenuResource menuResources[menuResourceCount] = {
    {"VORLIXMAIN", vorlixMain, int(sizeof vorlixMain / sizeof vorlixMain[0])},
};
