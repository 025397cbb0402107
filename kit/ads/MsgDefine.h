#pragma once
// Names of the messages on the kit's broadcaster (Kz::Broadcaster), with their argument types:
//
//   MESSAGE_REWARDED_VIDEO_COMPLETE     ()                    reward earned, no reward callback given
//   MESSAGE_ADSDK_EVENT                 (AdBase*, AdEvent)    every adapter event; banner_show too
//   MESSAGE_ADSDK_ERROR_EVENT           (AdSdkError)          configuration timeout, no-fill
//   MESSAGE_ADSDK_ADITEMS_READY         ()                    adapters created and initialised
//   MESSAGE_ADCONFIG_READY              ()                    remote configuration ready
//   MESSAGE_REWARDED_DOWNLOAD_COMPLETE  -                     declared, never sent
//   MESSAGE_FCM_TOKEN_RECEIVED          (std::string token)   push messaging got its token
//
// A listener must name exactly these types (Broadcaster skips and logs a mismatch).
namespace Kz {

struct MsgDefine {
    static constexpr const char* MESSAGE_REWARDED_VIDEO_COMPLETE = "MESSAGE_REWARDED_VIDEO_COMPLETE";
    static constexpr const char* MESSAGE_ADSDK_EVENT = "MESSAGE_ADSDK_EVENT";
    static constexpr const char* MESSAGE_ADSDK_ERROR_EVENT = "MESSAGE_ADSDK_ERROR_EVENT";
    static constexpr const char* MESSAGE_ADSDK_ADITEMS_READY = "MESSAGE_ADSDK_ADITEMS_READY";
    static constexpr const char* MESSAGE_ADCONFIG_READY = "MESSAGE_ADCONFIG_READY";
    static constexpr const char* MESSAGE_REWARDED_DOWNLOAD_COMPLETE = "MESSAGE_REWARDED_DOWNLOAD_COMPLETE";
    static constexpr const char* MESSAGE_FCM_TOKEN_RECEIVED = "MESSAGE_FCM_TOKEN_RECEIVED";
};

}  // namespace Kz
