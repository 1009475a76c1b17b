package android.view;

/** Stand-in of the platform's SurfaceHolder (android.jar is not on this machine): a name only. */
public interface SurfaceHolder {}
