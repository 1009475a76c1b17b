package javax.microedition.khronos.opengles;

/** Stand-in of the platform's GL10 (android.jar is not on this machine): a name only. */
public interface GL10 {}
