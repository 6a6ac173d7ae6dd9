/*
 * Answers a review request with a log line and nothing else.
 */
#include "fx/NativeReviewRequest.h"

#include "engine/core/log.h"

void NativeReviewRequest::RequestReview() { qel::log::info("review requested: no store on this platform"); }
