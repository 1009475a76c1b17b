package bubblecore.hosttest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;

/** What the test's phone answers, and every static call and message it received, in order. */
public final class PhoneAnswers {
    private PhoneAnswers() {}

    public static volatile boolean videoReady = false;
    public static volatile int videoStatus = 0;
    public static volatile boolean exchangeAd = false;
    public static final Map<Integer, String> prices = new HashMap<>();
    public static volatile Consumer<String> onMessage = null;

    private static final List<String> received = new ArrayList<>();

    public static synchronized <T> T record(String call, T answer) {
        received.add(call + "=" + answer);
        return answer;
    }

    public static void message(String json) {
        synchronized (PhoneAnswers.class) {
            received.add(json);
        }
        Consumer<String> listener = onMessage;
        if (listener != null) listener.accept(json);
    }

    /** Everything received since the last take. */
    public static synchronized List<String> take() {
        List<String> out = new ArrayList<>(received);
        received.clear();
        return out;
    }
}
