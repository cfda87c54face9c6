// Every field of a catalogue record in the order of "item.bytes", with its name and kind. The binary
// reader and writer, the catalogue compiler and the catalogue dump all walk this one list.
//
// A visitor offers Int, U8, Bool, Float, String, IntArray, StringArray and Color, each taking the
// field's name and a reference to it; Int and U8 also take the range the compiler accepts.
#pragma once

#include <cstdint>
#include <limits>

#include "game/data/ItemData.h"

namespace Game::Data {

// Record is deduced from the argument, so the same list serves a const record that is written out
// and a mutable one that is filled in. The visitor comes by reference and keeps its state from
// field to field. The order of the calls is the file's byte order, whatever the order in ItemData:
// name is declared before layer there but visited after it here. Moving, adding or dropping a call
// changes the layout, so existing catalogue files must be rebuilt. composeData is left out on
// purpose, as it is filled at run time.
template <class Record, class Visitor>
void VisitItemFields(Record& d, Visitor& v) {
    // Bounds for the fields that accept the full int32_t range, negative angles such as -90
    // included.
    constexpr int32_t IMIN = std::numeric_limits<int32_t>::min();
    constexpr int32_t IMAX = std::numeric_limits<int32_t>::max();
    // Starts at 1 because 0 means no item in fields that hold an id, such as changeId.
    v.Int("id", d.id, 1, IMAX);
    v.U8("type", d.type, 0, 255);
    v.U8("layer", d.layer, 0, 255);
    v.String("name", d.name);
    v.String("model", d.model);
    v.Float("scale", d.scale);
    v.U8("scriptType", d.scriptType, 0, 255);
    v.Bool("canEat", d.canEat);
    v.Bool("canSit", d.canSit);
    v.U8("sitType", d.sitType, 0, 255);
    // The range matches the codes of the field: 0 for none, then the three LIE_ values 1 to 3.
    v.U8("lieType", d.lieType, 0, 3);
    v.Int("placeType", d.placeType, IMIN, IMAX);
    v.Int("placeAttachType", d.placeAttachType, 0, 1);
    v.Int("placeSortType", d.placeSortType, 0, 3);
    // The visitor gets the optional itself, so it has to handle an absent array as well as a
    // filled one.
    v.IntArray("canPlaceTypes", d.canPlaceTypes);
    // Negative values are let through because anything <= 0 means no limit.
    v.Int("placeAmount", d.placeAmount, IMIN, IMAX);
    v.U8("checkDirType", d.checkDirType, 0, 255);
    v.Bool("canDrag", d.canDrag);
    v.Float("dragX", d.dragX);
    v.Float("dragY", d.dragY);
    v.Int("dragAngle", d.dragAngle, IMIN, IMAX);
    v.String("dragEfc", d.dragEfc);
    v.StringArray("dragSound", d.dragSound);
    v.String("effect", d.effect);
    v.StringArray("clickSound", d.clickSound);
    v.StringArray("quicklyClickSound", d.quicklyClickSound);
    v.Bool("canHold", d.canHold);
    v.Float("holdX", d.holdX);
    v.Float("holdY", d.holdY);
    v.Int("holdAngle", d.holdAngle, IMIN, IMAX);
    v.Bool("holdFlip", d.holdFlip);
    v.Bool("canPutHead", d.canPutHead);
    v.Float("putHeadX", d.putHeadX);
    v.Float("putHeadY", d.putHeadY);
    v.Int("putHeadAngle", d.putHeadAngle, IMIN, IMAX);
    v.Bool("hideHair", d.hideHair);
    v.Bool("canPutFace", d.canPutFace);
    v.Float("putFaceX", d.putFaceX);
    v.Float("putFaceY", d.putFaceY);
    v.Int("putFaceAngle", d.putFaceAngle, IMIN, IMAX);
    v.Bool("canPutBody", d.canPutBody);
    v.Float("putBodyX", d.putBodyX);
    v.Float("putBodyY", d.putBodyY);
    v.Int("putBodyAngle", d.putBodyAngle, IMIN, IMAX);
    v.Bool("canDestroy", d.canDestroy);
    v.Int("headId", d.headId, IMIN, IMAX);
    v.Int("hairId", d.hairId, IMIN, IMAX);
    v.Int("bodyId", d.bodyId, IMIN, IMAX);
    v.Int("topsId", d.topsId, IMIN, IMAX);
    v.Int("topsIconId", d.topsIconId, IMIN, IMAX);
    v.Int("pantsId", d.pantsId, IMIN, IMAX);
    v.Int("shoesId", d.shoesId, IMIN, IMAX);
    v.Int("browId", d.browId, IMIN, IMAX);
    v.Int("eyeId", d.eyeId, IMIN, IMAX);
    v.Int("noseId", d.noseId, IMIN, IMAX);
    v.Int("mouthId", d.mouthId, IMIN, IMAX);
    v.Int("featureId", d.featureId, IMIN, IMAX);
    v.Int("normalAngle", d.normalAngle, IMIN, IMAX);
    // This array and the next are paired by index: kinds {2, 5} with angles {90, 0} turn the item
    // 90 degrees on a parent of kind 2 and leave it upright on kind 5.
    v.IntArray("parentAngleTyes", d.parentAngleTyes);
    v.IntArray("parentAngles", d.parentAngles);
    v.Color("hairColor", d.hairColor);
    v.Color("bodyColor", d.bodyColor);
    v.Color("color", d.color);
    v.String("scriptParams", d.scriptParams);
    v.IntArray("createIds", d.createIds);
    v.Int("createAmount", d.createAmount, IMIN, IMAX);
    v.Int("changeId", d.changeId, IMIN, IMAX);
    v.U8("tyreId", d.tyreId, 0, 255);
    v.Int("state", d.state, IMIN, IMAX);
    v.Bool("canFlip", d.canFlip);
    v.Bool("canBurn", d.canBurn);
    v.Bool("forceStand", d.forceStand);
    v.Bool("collForceFront", d.collForceFront);
    // Stops at 2, the last FLOAT_ value; the height in the next field matters only for that one.
    v.U8("floatType", d.floatType, 0, 2);
    v.Float("floatWaterHeight", d.floatWaterHeight);
}

}  // namespace Game::Data
