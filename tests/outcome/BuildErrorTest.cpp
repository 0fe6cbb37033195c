/*
 * Checks what BuildError's factory functions store: the sentence what() returns, the cancelled
 * flag and the kind.
 */
#include "outcome/BuildError.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(BuildError, Sentences) {
    EXPECT_STREQ(BuildError::cancelled().what(), "The build was cancelled.");
    EXPECT_TRUE(BuildError::cancelled().isCancelled());
    EXPECT_STREQ(BuildError::tool("The disk is full.").what(), "The disk is full.");
    EXPECT_EQ(BuildError::check("x").kind(), BuildError::Kind::check);
}
