#pragma once
// Store review request. A desktop build has no store to ask, so it only logs.
class NativeReviewRequest {
public:
    static void RequestReview();
};
