/*
 * Checks how an integer ad index becomes a placement and which text a placement turns into.
 */
#include "services/ad_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

// An index without a placement becomes the word none, so one table can hold both outcomes.
std::string Name(int index) {
  const auto placement = PlacementOfIndex(index);
  return placement ? std::string(ToString(*placement)) : "none";
}

TEST(AdPlacement, IndexTableMapsFiveLikeTwoAndElevenAndOutsideToNone) {
  const std::pair<int, const char*> table[] = {
      {-1, "none"},          {0, "AppExit"},        {1, "MainMenu"},  {2, "MidScene1"},
      {3, "SelectionScene"}, {4, "LoadingScene1"},  {5, "MidScene1"}, {6, "Gameplay"},
      {7, "OnSuccess"},      {8, "OnFailure"},      {9, "OnPause"},   {10, "StoreScene"},
      {11, "none"},          {12, "LoadingScene2"}, {13, "none"},     {1000, "none"},
  };
  for (const auto& [index, name] : table) EXPECT_EQ(Name(index), name) << "index " << index;
  // The table already pins 5 to MidScene1. This names the likely mix-up, since MidScene2 exists as
  // a placement although no index in the table leads to it.
  EXPECT_NE(Name(5), "MidScene2");
}

TEST(AdPlacement, NamesAreTheSdkPlacementNames) {
  EXPECT_EQ(ToString(AdPlacement::MainMenu), "MainMenu");
  EXPECT_EQ(ToString(AdPlacement::MidScene2), "MidScene2");
  EXPECT_EQ(ToString(AdPlacement::LoadingScene2), "LoadingScene2");
  EXPECT_EQ(ToString(AdPlacement::onReward), "onReward");
  EXPECT_EQ(ToString(AdPlacement::Default), "Default");
}

}  // namespace
}  // namespace game
