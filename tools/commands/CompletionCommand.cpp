#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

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

bool isLiteralWord(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// The words a value of `option` may be, or empty for a file name: the
// purposes, and the words its type name spells out in lower case
// ("windows|drills|lines", the "all" of "N|all"; N, P, DIR name a value).
std::vector<std::string> valueWords(const CLI::Option& option) {
  std::vector<std::string> words;
  if (option.check_lname("purpose")) words = purposeNames();
  // CLI11 appends its validators' descriptions (":{csv,json}").
  const std::string typeName = option.get_type_name();
  std::stringstream type(typeName.substr(0, typeName.find(':')));
  for (std::string word; std::getline(type, word, '|');) {
    if (isLiteralWord(word)) words.push_back(word);
  }
  return words;
}

// How many positional arguments come before ROOT OUTER INNER (or A_ROOT
// ... B_INNER) of `command` (publish's SRC), or -1 when it takes no data set.
int dataSetPosition(const CLI::App& command) {
  int position = 0;
  for (const CLI::Option* option : command.get_options()) {
    if (option->nonpositional()) continue;
    const std::string name = option->get_name();
    if (name == "ROOT" || name == "A_ROOT") {
      const bool named = command.get_option_no_throw(name == "ROOT" ? "OUTER" : "A_OUTER");
      return named ? position : -1;
    }
    ++position;
  }
  return -1;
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
      << "_pcb_offline_data_data_set() {  # POSITION of ROOT: completes ROOT OUTER INNER, twice "
         "for diff\n"
      << "  local positionals; _pcb_offline_data_positionals\n"
      << "  positionals=(\"${positionals[@]:$1}\")\n"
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
  const int position = dataSetPosition(command);
  if (position >= 0) out << "        _pcb_offline_data_data_set " << position << " ||\n";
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

// zsh runs the bash script through its bash completion layer, so that both
// shells complete alike from one script.
void writeZshScript(std::ostream& out, const CLI::App& app) {
  out << "# zsh completion of pcb-offline-data, written by `pcb-offline-data completion zsh`\n"
      << "autoload -U +X compinit && compinit\n"
      << "autoload -U +X bashcompinit && bashcompinit\n";
  writeBashScript(out, app);
}

// A PowerShell literal: single quotes, a quote doubled.
std::string powerShellText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

std::string powerShellList(const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : ", ") + powerShellText(word);
  return "@(" + list + ")";
}

// What follows an option taking a value, as the bash script's arms say it:
// "cameras" (then its words), "words" (then the words), "path" or "none".
std::vector<std::string> powerShellValue(const CLI::Option& option) {
  std::vector<std::string> value{"none"};
  if (option.check_lname("ccd")) {
    value = {"cameras"};
  } else if (!valueWords(option).empty()) {
    value = {"words"};
  } else if (takesPath(option)) {
    value = {"path"};
  }
  if (value.front() == "cameras" || value.front() == "words") {
    const std::vector<std::string> words = valueWords(option);
    value.insert(value.end(), words.begin(), words.end());
  }
  return value;
}

// The table of one command: its options, what follows each option taking
// a value, and where among its positional arguments ROOT OUTER INNER begin.
void writePowerShellCommand(std::ostream& out, const CLI::App& command) {
  std::vector<std::string> options;
  std::string values;
  for (const CLI::Option* option : command.get_options()) {
    if (!option->nonpositional() || option->get_group().empty()) continue;
    const std::vector<std::string> names = optionNames(*option);
    options.insert(options.end(), names.begin(), names.end());
    if (option->get_items_expected_max() == 0) continue;
    for (const std::string& name : names) {
      values += "; " + powerShellText(name) + " = " + powerShellList(powerShellValue(*option));
    }
  }
  out << "    " << powerShellText(command.get_name())
      << " = @{ Options = " << powerShellList(options) << "; OptionValues = @{ "
      << (values.empty() ? "" : values.substr(2))
      << " }; DataSetPosition = " << dataSetPosition(command) << " }\n";
}

// The completer reads the data through the tool itself: `list ROOT --json`
// names the data sets (OUTER, INNER) and the cameras of the calibration
// folder, so the script knows no folder layout of its own.
void writePowerShellScript(std::ostream& out, const CLI::App& app) {
  out << "# PowerShell completion of pcb-offline-data, written by `pcb-offline-data completion "
         "powershell`\n"
      << "# In the profile: pcb-offline-data completion powershell | Out-String | "
         "Invoke-Expression\n"
      << "Register-ArgumentCompleter -Native -CommandName 'pcb-offline-data', "
         "'pcb-offline-data.exe' -ScriptBlock {\n"
      << "  param($wordToComplete, $commandAst, $cursorPosition)\n"
      << "  $commands = [ordered]@{\n";
  for (const CLI::App* command : app.get_subcommands({})) writePowerShellCommand(out, *command);
  out << "  }\n"
      << "  $valued = " << powerShellList(valuedOptions(app)) << "\n"
      << R"PS(  # The words before the one completed, as the tool will see them.
  $elements = @($commandAst.CommandElements | Where-Object { $_.Extent.EndOffset -lt $cursorPosition })
  $words = @($elements | ForEach-Object {
      if ($_ -is [System.Management.Automation.Language.StringConstantExpressionAst]) { $_.Value } else { $_.Extent.Text }
    })
  $tool = $words[0]
  $words = @($words | Select-Object -Skip 1)
  function Offer([string[]] $candidates) {
    foreach ($candidate in $candidates) {
      if (-not $candidate.StartsWith($wordToComplete, [System.StringComparison]::OrdinalIgnoreCase)) { continue }
      $text = $candidate
      if ($text -match '[\s''"`$&(){};,|<>@#]') { $text = "'" + $text.Replace("'", "''") + "'" }
      [System.Management.Automation.CompletionResult]::new($text, $candidate, 'ParameterValue', $candidate)
    }
  }
  function Listing([string] $root) {
    $document = & $tool list $root --json 2>$null | Out-String
    if ($document) { ($document | ConvertFrom-Json).result }
  }
  if ($words.Count -eq 0) { return Offer (@($commands.Keys) + @('--help', '--version')) }
  $command = $commands[$words[0]]
  if ($null -eq $command) { return }
  if ($words[0] -eq 'help') { return Offer @($commands.Keys) }
  # ROOT OUTER INNER (twice for diff): the words that are no option and no
  # option's value.
  $positionals = @()
  for ($i = 1; $i -lt $words.Count; $i++) {
    if ($words[$i].StartsWith('-')) { continue }
    if ($i -gt 1 -and $valued -contains $words[$i - 1]) { continue }
    $positionals += $words[$i]
  }
  $previous = $words[-1]
  if ($words.Count -gt 1 -and $command.OptionValues.Contains($previous)) {
    $value = @($command.OptionValues[$previous])
    switch ($value[0]) {
      'words' { return Offer @($value | Select-Object -Skip 1) }
      'cameras' {
        $cameras = @()
        if ($positionals.Count -gt 0) {
          $listing = Listing $positionals[0]
          if ($listing) { $cameras = @($listing.calibratedCameras | ForEach-Object { [string]$_ }) }
        }
        return Offer (@($value | Select-Object -Skip 1) + $cameras)
      }
      default { return }
    }
  }
  if ($wordToComplete.StartsWith('-')) { return Offer $command.Options }
  if ($command.DataSetPosition -lt 0 -or $positionals.Count -lt $command.DataSetPosition) { return }
  $positionals = @($positionals | Select-Object -Skip $command.DataSetPosition)
  if ($positionals.Count -ge 6) { return }
  $at = $positionals.Count % 3
  if ($at -eq 0) { return }
  $base = $positionals.Count - $at
  $listing = Listing $positionals[$base]
  if (-not $listing) { return }
  if ($at -eq 1) {
    return Offer @($listing.dataSets | ForEach-Object { $_.outer } | Sort-Object -Unique)
  }
  $outer = $positionals[$base + 1]
  return Offer @($listing.dataSets | Where-Object { $_.outer -eq $outer } | ForEach-Object { $_.inner })
}
)PS";
}

}  // namespace

void addCompletionCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "completion", "completion bash|zsh|powershell",
                 "Prints the bash, zsh or PowerShell completion script of the tool.",
                 "Source its output (zsh: source <(pcb-offline-data completion zsh)), or put\n"
                 "the bash one where bash-completion finds it. PowerShell, in the profile:\n"
                 "pcb-offline-data completion powershell | Out-String | Invoke-Expression");
  // The parser writes the shell into it when the command runs: the action
  // keeps it alive.
  auto shell = std::make_shared<std::string>();
  command->add_option("SHELL", *shell, "the shell")
      ->required()
      ->check(CLI::IsMember({"bash", "zsh", "powershell"}));
  setAction(command, [&app, shell] {
    if (*shell == "powershell") {
      writePowerShellScript(std::cout, app);
    } else if (*shell == "zsh") {
      writeZshScript(std::cout, app);
    } else {
      writeBashScript(std::cout, app);
    }
    return kExitOk;
  });
}

}  // namespace pcb::tool
