/* A Windows program that shows a window until the file named by its first argument
   exists, having made the file named by its second argument once its window shows;
   for wine_run_test.sh. */
#include <windows.h>

int main(int argc, char** argv) {
  MSG m;
  HWND window = CreateWindowA("STATIC", "holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 80,
                              NULL, NULL, NULL, NULL);
  if (window == NULL || argc < 3) return 2;
  CloseHandle(CreateFileA(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
  for (;;) {
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (GetFileAttributesA(argv[1]) != INVALID_FILE_ATTRIBUTES) return 0;
    Sleep(20);
  }
}
