#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "commands/Commands.h"
#include "findings/Purposes.h"

namespace pcb::tool {

namespace {

std::string joined(const std::vector<std::string>& words, const char* separator = " ") {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

std::vector<std::string> commandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return names;
}

std::vector<std::string> optionNames(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const std::string& name : option.get_snames()) names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
  return names;
}

// The words a value of `option` may be, or empty for a file name.
std::vector<std::string> valueWords(const CLI::Option& option) {
  std::vector<std::string> words;
  const std::string type = option.get_type_name();
  if (option.check_lname("purpose")) words = purposeNames();
  if (type.find("|all") != std::string::npos) words.push_back("all");
  return words;
}

// Whether `command` takes ROOT OUTER INNER (or A_ROOT ... B_INNER).
bool takesDataSets(const CLI::App& command) {
  return command.get_option_no_throw("ROOT") != nullptr ||
         command.get_option_no_throw("A_ROOT") != nullptr;
}

// The options of every command that take a value, so that the script can
// tell ROOT OUTER INNER from those values.
std::vector<std::string> valuedOptions(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) {
    for (const CLI::Option* option : command->get_options()) {
      if (!option->nonpositional() || option->get_items_expected_max() == 0) continue;
      for (const std::string& name : optionNames(*option)) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
  }
  return names;
}

// The shell functions that complete from the data: ROOT a folder, OUTER
// and INNER the folder names under its Reference, Settings and Learn
// folders, --ccd the cameras of its Calibration folder (ccd<N>.json).
void writeDataFunctions(std::ostream& out, const CLI::App& app) {
  out << "_pcb_offline_data_positionals() {\n"
      << "  local valued=\" " << joined(valuedOptions(app)) << " \" i\n"
      << "  positionals=()\n"
      << "  for ((i = 2; i < COMP_CWORD; i++)); do\n"
      << "    local word=${COMP_WORDS[i]} before=${COMP_WORDS[i-1]}\n"
      << "    [[ $word == -* ]] && continue\n"
      << "    [[ $i -gt 2 && $valued == *\" $before \"* ]] && continue\n"
      << "    positionals+=(\"$word\")\n"
      << "  done\n"
      << "}\n"
      << "_pcb_offline_data_names() {  # ROOT [OUTER]\n"
      << "  local folder entry\n"
      << "  for folder in Reference Settings Learn; do\n"
      << "    for entry in \"$1/$folder/${2:+$2/}\"*/; do\n"
      << "      [[ -d $entry ]] && entry=${entry%/} && echo \"${entry##*/}\"\n"
      << "    done\n"
      << "  done | sort -u\n"
      << "}\n"
      << "_pcb_offline_data_data_set() {  # completes ROOT OUTER INNER, twice for diff\n"
      << "  local positionals; _pcb_offline_data_positionals\n"
      << "  local at=$(( ${#positionals[@]} % 3 )) base=$(( ${#positionals[@]} / 3 * 3 ))\n"
      << "  [[ ${#positionals[@]} -ge 6 ]] && return 1\n"
      << "  case $at in\n"
      << "    0) COMPREPLY=($(compgen -d -- \"$cur\"));;\n"
      << "    1) COMPREPLY=($(compgen -W \"$(_pcb_offline_data_names \"${positionals[base]}\")\" "
         "-- \"$cur\"));;\n"
      << "    2) COMPREPLY=($(compgen -W \"$(_pcb_offline_data_names \"${positionals[base]}\" "
         "\"${positionals[base+1]}\")\" -- \"$cur\"));;\n"
      << "  esac\n"
      << "}\n"
      << "_pcb_offline_data_cameras() {  # [all]\n"
      << "  local positionals file cameras=\"$1\"; _pcb_offline_data_positionals\n"
      << "  for file in \"${positionals[0]}\"/Calibration/ccd*.json; do\n"
      << "    file=${file##*/ccd}; file=${file%.json}\n"
      << "    [[ $file =~ ^[0-9]+$ ]] && cameras+=\" $file\"\n"
      << "  done\n"
      << "  COMPREPLY=($(compgen -W \"$cameras\" -- \"$cur\"))\n"
      << "}\n";
}

bool takesPath(const CLI::Option& option) {
  const std::string type = option.get_type_name();
  return type == "DIR" || type == "FILE";
}

// What follows an option taking a value: its words, file names, or nothing
// for a number or a name.
void writeValueArm(std::ostream& out, const CLI::Option& option) {
  const std::vector<std::string> words = valueWords(option);
  out << "        " << joined(optionNames(option), "|") << ")\n";
  if (option.check_lname("ccd")) {
    // The words besides the numbers ("all"), then the cameras of ROOT.
    out << "          _pcb_offline_data_cameras \"" << joined(words) << "\"; return;;\n";
  } else if (!words.empty()) {
    out << "          COMPREPLY=($(compgen -W \"" << joined(words)
        << "\" -- \"$cur\")); return;;\n";
  } else if (takesPath(option)) {
    out << "          COMPREPLY=($(compgen -f -- \"$cur\")); return;;\n";
  } else {
    out << "          COMPREPLY=(); return;;\n";
  }
}

// One "case" arm per command: what follows its options taking a value, then
// its options or file names.
void writeCommand(std::ostream& out, const CLI::App& command) {
  std::vector<std::string> options;
  out << "    " << command.get_name() << ")\n"
      << "      case \"$prev\" in\n";
  for (const CLI::Option* option : command.get_options()) {
    // A hidden option (an alias kept for scripts) is not offered.
    if (!option->nonpositional() || option->get_group().empty()) continue;
    const std::vector<std::string> names = optionNames(*option);
    options.insert(options.end(), names.begin(), names.end());
    if (option->get_items_expected_max() != 0) writeValueArm(out, *option);
  }
  out << "      esac\n";
  if (command.get_name() == "help") {
    out << "      COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\")); return;;\n";
    return;
  }
  out << "      if [[ \"$cur\" == -* ]]; then\n"
      << "        COMPREPLY=($(compgen -W \"" << joined(options) << "\" -- \"$cur\"))\n"
      << "      else\n";
  if (takesDataSets(command)) out << "        _pcb_offline_data_data_set ||\n";
  out << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "      fi\n"
      << "      return;;\n";
}

void writeBashScript(std::ostream& out, const CLI::App& app) {
  out << "# bash completion of pcb-offline-data, written by `pcb-offline-data completion bash`\n";
  writeDataFunctions(out, app);
  out << "_pcb_offline_data() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      << "  local commands=\"" << joined(commandNames(app)) << "\"\n"
      << "  if [[ $COMP_CWORD -eq 1 ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"$commands --help --version\" -- \"$cur\"))\n"
      << "    return\n"
      << "  fi\n"
      << "  case \"${COMP_WORDS[1]}\" in\n";
  for (const CLI::App* command : app.get_subcommands({})) writeCommand(out, *command);
  out << "  esac\n"
      << "}\n"
      << "complete -o filenames -F _pcb_offline_data pcb-offline-data\n";
}

}  // namespace

// zsh runs the bash script through its bash completion layer, so that both
// shells complete alike from one script.
void writeZshScript(std::ostream& out, const CLI::App& app) {
  out << "# zsh completion of pcb-offline-data, written by `pcb-offline-data completion zsh`\n"
      << "autoload -U +X compinit && compinit\n"
      << "autoload -U +X bashcompinit && bashcompinit\n";
  writeBashScript(out, app);
}

void addCompletionCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "completion", "completion bash|zsh",
                 "Prints the bash or zsh completion script of the tool.",
                 "Source its output (zsh: source <(pcb-offline-data completion zsh)), or put\n"
                 "the bash one where bash-completion finds it.");
  // The parser writes the shell into it when the command runs: the action
  // keeps it alive.
  auto shell = std::make_shared<std::string>();
  command->add_option("SHELL", *shell, "the shell")
      ->required()
      ->check(CLI::IsMember({"bash", "zsh"}));
  setAction(command, [&app, shell] {
    if (*shell == "zsh") {
      writeZshScript(std::cout, app);
    } else {
      writeBashScript(std::cout, app);
    }
    return kExitOk;
  });
}

}  // namespace pcb::tool
