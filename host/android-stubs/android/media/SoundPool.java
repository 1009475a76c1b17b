package android.media;

import android.content.res.AssetFileDescriptor;
import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in of the platform's SoundPool (android.jar is not on this machine): it plays nothing and
 * writes down the sounds it plays in {@link #standInPlayed}. As the platform's, a sound loads
 * asynchronously: the listener hears of it later, on another thread.
 */
public class SoundPool {
    /** Stand-in only: the names of the sounds played, in order. */
    public static final List<String> standInPlayed = new ArrayList<>();

    public interface OnLoadCompleteListener {
        void onLoadComplete(SoundPool soundPool, int sampleId, int status);
    }

    public static class Builder {
        private int maxStreams = 1;

        public Builder setMaxStreams(int maxStreams) {
            this.maxStreams = maxStreams;
            return this;
        }

        public SoundPool build() {
            return new SoundPool(maxStreams);
        }
    }

    private final List<String> names = new ArrayList<>();
    private volatile OnLoadCompleteListener listener;
    private int nextStream = 1;

    private SoundPool(int maxStreams) {}

    public void setOnLoadCompleteListener(OnLoadCompleteListener listener) {
        this.listener = listener;
    }

    public int load(AssetFileDescriptor afd, int priority) {
        return loaded(afd.standInName());
    }

    public int load(String path, int priority) {
        return loaded(path);
    }

    private synchronized int loaded(String name) {
        names.add(name);
        int sample = names.size();
        Thread later = new Thread(() -> {
            OnLoadCompleteListener l = listener;
            if (l != null) l.onLoadComplete(this, sample, 0);
        });
        later.setDaemon(true);
        later.start();
        return sample;
    }

    public synchronized int play(int soundID, float leftVolume, float rightVolume, int priority, int loop, float rate) {
        if (soundID < 1 || soundID > names.size()) return 0;
        synchronized (standInPlayed) {
            standInPlayed.add(names.get(soundID - 1));
        }
        return nextStream++;
    }

    public void stop(int streamID) {}

    public void release() {
        listener = null;
    }
}
