package com.easyndk.classes;

import bubblecore.hosttest.PhoneAnswers;

/** The Java half of the message bridge: messages arrive here; replies go back through the native handler. */
public final class AndroidNDKHelper {
    private AndroidNDKHelper() {}

    public static void RecieveCppMessage(String json) {
        PhoneAnswers.message(json);
    }

    public static native void CPPNativeCallHandler(String json);
}
