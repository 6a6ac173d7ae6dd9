#include "fx/NativeReviewRequest.h"

#include "engine/log.h"

void NativeReviewRequest::RequestReview() { qel::log::info("review requested: no store on this platform"); }
