#include "numbers.h"

#include <gtest/gtest.h>

using namespace nestwright;

TEST(NumberText, PrintsLikeTheLevelFiles) {
    EXPECT_EQ(number_text(102.0f), "102");
    EXPECT_EQ(number_text(1.02f), "1.02");
    EXPECT_EQ(number_text(0.5f), ".5");
    EXPECT_EQ(number_text(-0.5), "-.5");
    EXPECT_EQ(number_text(101.5f), "101.5");
    EXPECT_EQ(spaced_number_text(3), " 3");
    EXPECT_EQ(spaced_number_text(-3), "-3");
    EXPECT_EQ(spaced_number_text(1.015), " 1.015");
}
