// What a command-line tool prints about a file a test wrote (pdftotext for a PDF's text, unzip for a
// part of a workbook): run without a shell, each argument as given, its errors dropped.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

inline std::string ToolOutput(const std::vector<std::string>& Argv) {
  int Pipe[2];
  if (Argv.empty() || pipe(Pipe) != 0) return {};
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(Pipe[1], 1);
    const int Null = open("/dev/null", O_WRONLY);
    if (Null >= 0) dup2(Null, 2);
    close(Pipe[0]);
    std::vector<char*> Args;
    for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
    Args.push_back(nullptr);
    execvp(Args[0], Args.data());
    _exit(127);
  }
  close(Pipe[1]);
  std::string Out;
  char Buf[4096];
  ssize_t N;
  while (Child > 0 && (N = read(Pipe[0], Buf, sizeof Buf)) != 0) {
    if (N > 0) Out.append(Buf, static_cast<size_t>(N));
    else if (errno != EINTR) break;
  }
  close(Pipe[0]);
  if (Child > 0) waitpid(Child, nullptr, 0);
  return Out;
}

// The text of a PDF file, its layout kept.
inline std::string PdfText(const std::string& File) { return ToolOutput({"pdftotext", "-layout", File, "-"}); }
// One file of a zip archive (a workbook's part).
inline std::string ZipPart(const std::string& File, const std::string& Part) { return ToolOutput({"unzip", "-p", File, Part}); }
