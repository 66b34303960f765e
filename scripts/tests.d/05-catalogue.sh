#!/usr/bin/env bash
# The message catalogues: first the check itself on small catalogues with one fault each,
# then the real catalogues in i18n/ (strict once all twelve languages are there).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
check="$root/scripts/check-catalogue.mjs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

english='{
  "added_value1_value2_102125_plural": {"one": "Added {value1} fencer", "other": "Added {value1} fencers"},
  "find_000000": "Find",
  "greeting": "Hello {email}",
  "ordinal": {"one": "{count}st", "two": "{count}nd", "few": "{count}rd", "other": "{count}th", "ordinal": true},
  "sign_in_bfd402": "Sign in"
}'
french='{
  "added_value1_value2_102125_plural": {"one": "{value1} ajouté", "many": "{value1} ajoutés", "other": "{value1} ajoutés"},
  "find_000000": "Trouver",
  "greeting": "Bonjour {email}",
  "ordinal": {"one": "{count}er", "other": "{count}e", "ordinal": true},
  "sign_in_bfd402": "Se connecter"
}'
polish='{
  "added_value1_value2_102125_plural": {"one": "Dodano {value1}", "few": "Dodano {value1}", "many": "Dodano {value1}", "other": "Dodano {value1}"},
  "find_000000": "Znajdź",
  "greeting": "Witaj {email}",
  "ordinal": {"other": "{count}.", "ordinal": true},
  "sign_in_bfd402": "Zaloguj się"
}'

# check NAME EXPECTED-EXIT EXPECTED-TEXT [ARGUMENTS...]: runs the check on the files written
# into $case_dir and wants that exit code and that text in its output.
check_case() {
  local name=$1 expected_exit=$2 expected_text=$3
  shift 3
  local output exit_code=0
  output=$(node "$check" --dir "$case_dir" "$@" 2>&1) || exit_code=$?
  if [[ $exit_code != "$expected_exit" || $output != *"$expected_text"* ]]; then
    echo "FAIL $name: wanted exit $expected_exit and \"$expected_text\", got exit $exit_code:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# new_case [en TEXT] [fr TEXT] [pl TEXT]: a fresh folder with the sound catalogues, some replaced.
new_case() {
  case_dir=$(mktemp -d -p "$scratch")
  printf '%s\n' "$english" >"$case_dir/en.json"
  printf '%s\n' "$french" >"$case_dir/fr.json"
  printf '%s\n' "$polish" >"$case_dir/pl.json"
  while (($# > 0)); do
    printf '%s\n' "$2" >"$case_dir/$1.json"
    shift 2
  done
}

new_case
check_case "sound catalogues pass, missing languages only noted" 0 "catalogue: 3 languages, 5 keys, 0 problems"
check_case "a key whose text was reworded is noted, not failed" 0 "reworded since their key was made: 1 keys: find_000000" --verbose
check_case "strict fails on missing languages" 1 "es: es.json is missing" --strict

new_case fr "${french/\"greeting\"/\"bonjour\"}"
check_case "missing key" 1 "fr: 1 keys missing: greeting"
check_case "extra key" 1 "fr: 1 keys English does not have: bonjour"

# One wrong value each; the rest of the file stays sound.
while IFS='|' read -r name language from to expected; do
  [[ -n $name ]] || continue
  source_text=$french
  [[ $language == pl ]] && source_text=$polish
  new_case "$language" "${source_text/"$from"/"$to"}"
  check_case "$name" 1 "$expected"
done <<'CASES'
renamed placeholder|fr|Bonjour {email}|Bonjour {mail}|fr: greeting: placeholders mail, English has email
dropped placeholder|fr|Bonjour {email}|Bonjour|fr: greeting: placeholders none, English has email
plural made a text|fr|{"one": "{value1} ajouté", "many": "{value1} ajoutés", "other": "{value1} ajoutés"}|"{value1} ajoutés"|English has a plural here
text made a plural|fr|"Trouver"|{"other": "Trouver"}|English has a plain text here
form the language lacks|fr|"many": "{value1} ajoutés"|"two": "{value1} ajoutés"|fr: added_value1_value2_102125_plural: fr has no plural form "two"
ordinal form the language lacks|pl|"ordinal": {"other"|"ordinal": {"few": "{count}.", "other"|pl has no ordinal form "few"
plural without other|pl|, "other": "Dodano {value1}"}|}|plural message needs "other"
other lacks a placeholder|pl|"other": "Dodano {value1}"|"other": "Dodano"|pl: added_value1_value2_102125_plural: the form "other" lacks value1
form with a foreign placeholder|pl|"few": "Dodano {value1}"|"few": "Dodano {value2}"|has placeholders English does not: value2
ordinal marker lost|fr|"{count}e", "ordinal": true|"{count}e"|fr: ordinal: the ordinal marker differs from English
empty translation|fr|"Trouver"|""|fr: find_000000: empty text
duplicate key|fr|"find_000000": "Trouver",|"find_000000": "Trouver", "find_000000": "Chercher",|fr: find_000000: given more than once
unsorted keys|fr|"sign_in_bfd402": "Se connecter"|"sign_in_bfd402": "Se connecter", "aaa": "x"|fr: keys are not sorted: aaa comes after sign_in_bfd402
broken JSON|fr|"Trouver",|"Trouver"|fr: not readable as JSON
CASES

# A plural form may always show the count, even where English does not.
few_form='"few": "Dodano {value1}"'
new_case pl "${polish/"$few_form"/'"few": "Dodano {value1} ({count})"'}"
check_case "count in a plural form is allowed" 0 "catalogue: 3 languages, 5 keys, 0 problems"

# Keys made from text: the words must be those of the text that hashes to the suffix.
while IFS='|' read -r name from to expected; do
  [[ -n $name ]] || continue
  new_case en "${english/"$from"/"$to"}" fr "${french/"$from"/"$to"}" pl "${polish/"$from"/"$to"}"
  check_case "$name" 1 "$expected"
done <<'CASES'
words that do not match the hashed text|"sign_in_bfd402"|"log_in_bfd402"|en: log_in_bfd402: its text hashes to bfd402 but gives the words sign_in
plural made from text without _plural|"added_value1_value2_102125_plural"|"added_value1_value2_102125"|needs a key ending _plural
_plural on a plain text|"sign_in_bfd402"|"sign_in_bfd402_plural"|the key ends _plural but the message is no plural
CASES

new_case en "${english/find_000000/find_822b2a}" fr "${french/find_000000/find_822b2a}" pl "${polish/find_000000/find_822b2a}"
check_case "a plural key hashes the template both forms came from" 0 "keys made from text whose text still hashes to their suffix: 3" --verbose

# Plural keys made from text hash the template both forms came from; each row is a pair of
# forms and the suffix its key was given.
if node --input-type=module - "$check" <<'NODE'; then echo "ok   plural keys hash the template of their forms"; else failures=$((failures + 1)); fi
const { pluralSources, digestOf } = await import(process.argv[2]);
const rows = [
  ['Put them back', 'Put them all back', '7cb8bc'],
  ['{value1} fencer was moved to keep clubmates apart', '{value1} fencers were moved to keep clubmates apart', 'bcd21f'],
  ['That makes a table of {value1} with {value2} bye: {value4} {value5}, then the table of {value6}.',
   'That makes a table of {value1} with {value2} byes: {value4} {value5}, then the table of {value6}.', '7ad14d'],
  [' Not read: the column {value2}.', ' Not read: the columns {value2}.', '38a33e'],
  ['Print {value1} bout slip', 'Print {value1} bout slips', '02184a'],
];
let failed = 0;
for (const [one, other, suffix] of rows) {
  const sources = pluralSources({ one, other });
  if (!sources.some((text) => digestOf(text) === suffix)) {
    console.log(`FAIL no source of "${one}" / "${other}" hashes to ${suffix}: ${JSON.stringify(sources)}`);
    failed += 1;
  }
}
process.exit(failed > 0 ? 1 : 0);
NODE

if ((failures > 0)); then
  echo "catalogue check: $failures case(s) failed"
  exit 1
fi

strict=--strict
for code in en es fr it ja de nl hu pt zh pl ru; do
  [[ -e "$root/i18n/$code.json" ]] || strict=
done
node "$check" ${strict:+"$strict"}
