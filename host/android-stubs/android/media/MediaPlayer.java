package android.media;

import android.content.res.AssetFileDescriptor;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in of the platform's MediaPlayer (android.jar is not on this machine): it plays nothing and
 * writes down what it is asked, in {@link #standInCalls} ("source sounds/bg1.wav", "start",
 * "pause", …), keeping the platform's state rules that the glue relies on (start needs prepare).
 */
public class MediaPlayer {
    /** Stand-in only: every player's calls, in order. */
    public static final List<String> standInCalls = new ArrayList<>();

    private boolean prepared = false, playing = false, released = false;
    private String source;

    private static void record(String call) {
        synchronized (standInCalls) {
            standInCalls.add(call);
        }
    }

    public void setDataSource(String path) throws IOException {
        source = path;
        record("source " + path);
    }

    public void setDataSource(AssetFileDescriptor afd) throws IOException {
        source = afd.standInName();
        record("source " + source);
    }

    public void setLooping(boolean looping) {
        record("looping " + looping);
    }

    public void prepare() throws IOException {
        if (source == null || released) throw new IllegalStateException("prepare without a source");
        prepared = true;
    }

    public void start() {
        if (!prepared) throw new IllegalStateException("start before prepare");
        playing = true;
        record("start");
    }

    public void pause() {
        playing = false;
        record("pause");
    }

    public void stop() {
        playing = false;
        prepared = false;
        record("stop");
    }

    public void release() {
        playing = false;
        released = true;
    }

    public boolean isPlaying() {
        return playing;
    }
}
