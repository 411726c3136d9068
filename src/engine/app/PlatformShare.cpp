/*
 * Hands a subject and a body to whatever the platform offers for sharing, with the implementation
 * chosen at compile time. On Android it builds a send intent through JNI and reports Opened or
 * Failed; elsewhere it joins the two texts on SDL's clipboard and reports Copied or Failed. The
 * caller can tell from the result whether the player still has to paste the text.
 */
#include "engine/app/PlatformShare.h"

#include <SDL.h>

#include "engine/core/Log.h"

#if defined(__ANDROID__)
#include <jni.h>
#endif

namespace ks {

#if defined(__ANDROID__)

namespace {

// A text share intent (ACTION_SEND, "text/plain", the subject and text extras) started from the
// activity SDL runs in. Every JNI step is checked: a missing class or method means no share.
bool StartShareIntent(const std::string& subject, const std::string& body) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return false;
    bool started = false;
    jclass intentClass = env->FindClass("android/content/Intent");
    if (intentClass) {
        auto field = [&](const char* name) {
            jfieldID id = env->GetStaticFieldID(intentClass, name, "Ljava/lang/String;");
            return id ? static_cast<jstring>(env->GetStaticObjectField(intentClass, id)) : nullptr;
        };
        jmethodID ctor = env->GetMethodID(intentClass, "<init>", "(Ljava/lang/String;)V");
        jmethodID setType =
            env->GetMethodID(intentClass, "setType", "(Ljava/lang/String;)Landroid/content/Intent;");
        // putExtra is overloaded in Java; the signature picks the variant that takes two strings.
        jmethodID putExtra = env->GetMethodID(
            intentClass, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;");
        jstring action = field("ACTION_SEND"), extraSubject = field("EXTRA_SUBJECT"),
                extraText = field("EXTRA_TEXT");
        jclass activityClass = env->GetObjectClass(activity);
        jmethodID startActivity =
            activityClass ? env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V")
                          : nullptr;
        if (ctor && setType && putExtra && action && extraSubject && extraText && startActivity) {
            jobject intent = env->NewObject(intentClass, ctor, action);
            jstring type = env->NewStringUTF("text/plain");
            jstring subjectText = env->NewStringUTF(subject.c_str());
            jstring bodyText = env->NewStringUTF(body.c_str());
            // setType and putExtra return the intent, which JNI hands back as a fresh local
            // reference, so the result is released at once.
            env->DeleteLocalRef(env->CallObjectMethod(intent, setType, type));
            env->DeleteLocalRef(env->CallObjectMethod(intent, putExtra, extraSubject, subjectText));
            env->DeleteLocalRef(env->CallObjectMethod(intent, putExtra, extraText, bodyText));
            env->CallVoidMethod(activity, startActivity, intent);
            // Means that startActivity did not throw, for instance for want of an app to take the
            // intent. It does not tell whether the player sent anything.
            started = !env->ExceptionCheck();
            // Local references are otherwise freed only when the native method returns to Java,
            // which a long-running game loop may not do for the whole session, so repeated shares
            // would pile them up.
            for (jobject local : {static_cast<jobject>(type), static_cast<jobject>(subjectText),
                                  static_cast<jobject>(bodyText), intent})
                env->DeleteLocalRef(local);
        }
        if (activityClass) env->DeleteLocalRef(activityClass);
        for (jstring s : {action, extraSubject, extraText})
            if (s) env->DeleteLocalRef(s);
        env->DeleteLocalRef(intentClass);
    }
    // A pending exception must be cleared here, or it would upset the next JNI call made on this
    // thread.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        started = false;
    }
    env->DeleteLocalRef(activity);
    return started;
}

}  // namespace

Application::ShareResult ShareWithPlatform(const std::string& subject, const std::string& body) {
    return StartShareIntent(subject, body) ? Application::ShareResult::Opened
                                           : Application::ShareResult::Failed;
}

#else

Application::ShareResult ShareWithPlatform(const std::string& subject, const std::string& body) {
    // Subject "Hi" and body "there" become two lines; an empty subject adds no blank first line.
    const std::string text = subject.empty() ? body : subject + "\n" + body;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Error("Could not put the text on the clipboard: {}", SDL_GetError());
        return Application::ShareResult::Failed;
    }
    Log::Info("Copied \"{}\" to the clipboard.", subject);
    return Application::ShareResult::Copied;
}

#endif

}  // namespace ks
