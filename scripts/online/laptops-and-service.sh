# Sourced by the checks that run laptops signed in to the online service, all real programs on
# loopback. The caller sets `work` (a scratch folder) and `bin` (the built programs), defines
# `fail MESSAGE` (prints it and exits), and kills every pid in `pids` on exit.
#   start_service PORT        varnel-service on $work/service (0: any port), output appended to
#                             $work/service.out; sets $service (its origin), $service_port and
#                             $service_pid
#   start_laptop NAME [ENV=VALUE...]   varnel --serve on $work/NAME with that service
#   call NAME COMMAND JSON    a page command of laptop NAME; the answer on stdout, a refusal fails
#   sign_in NAME              signs laptop NAME in as organiser@example.com, with the code the
#                             service prints
#   sync_once NAME HANDLE     one exchange of the store; its answer on stdout, never fails
#   sync_until_settled NAME HANDLE   exchanges the store until nothing waits to be sent
#   wait_for_line FILE PATTERN [LINES]   waits until a line after the first LINES matches

declare -a pids
declare -A laptop_address laptop_secret

wait_for_line() {  # FILE PATTERN [LINES TO PASS OVER]
  local _
  for _ in $(seq 100); do
    tail -n "+$((${3:-0} + 1))" "$1" 2>/dev/null | grep -q "$2" && return 0
    sleep 0.1
  done
  fail "no line matching '$2' in $1: $(cat "$1")"
}

# Started again, the service writes on after what it wrote before: only its new lines count.
start_service() {  # PORT
  local before=0
  [[ -f "$work/service.out" ]] && before=$(wc -l < "$work/service.out")
  "$bin/varnel-service" --port "$1" --data-dir "$work/service" >> "$work/service.out" 2>&1 &
  service_pid=$!
  pids+=("$service_pid")
  wait_for_line "$work/service.out" 'listening on http://127.0.0.1:[0-9]' "$before"
  service=$(tail -n "+$((before + 1))" "$work/service.out" | grep -o 'http://127.0.0.1:[0-9]*' | head -n 1)
  service_port=${service##*:}
}

# The laptop's address and secret, as its served page gives them.
note_laptop() {  # NAME ADDRESS
  laptop_address[$1]=$2
  laptop_secret[$1]=$(curl -s "$2" | grep -o 'name="varnel-secret" content="[0-9a-f]*"' | grep -o '[0-9a-f]\{16,\}')
  [[ -n "${laptop_secret[$1]}" ]] || fail "no secret in the page laptop $1 served"
}

start_laptop() {  # NAME [ENV=VALUE...]
  local name=$1
  shift
  env "$@" "$bin/varnel" --serve --port 0 --data-dir "$work/$name" --service "$service" \
    > "$work/$name.out" 2> "$work/$name.err" &
  pids+=("$!")
  wait_for_line "$work/$name.out" 'http://127.0.0.1:'
  note_laptop "$name" "$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/$name.out" | head -n 1)"
}

call() {  # NAME COMMAND JSON → the answer on stdout; a refusal fails the test
  local status
  status=$(curl -s -o "$work/answer" -w '%{http_code}' -X POST -H "x-varnel-secret: ${laptop_secret[$1]}" \
    -H 'content-type: application/json' --data "$3" "${laptop_address[$1]}bridge/$2")
  [[ "$status" == 200 ]] || fail "$1 $2 answered $status: $(cat "$work/answer")"
  cat "$work/answer"
}

sign_in() {  # NAME
  call "$1" service_sign_in '{"email":"organiser@example.com"}' > /dev/null
  local code
  code=$(grep -o 'sign-in code for organiser@example.com: [0-9]*' "$work/service.out" | tail -n 1 | grep -o '[0-9]*$')
  call "$1" service_sign_in_code "{\"email\":\"organiser@example.com\",\"code\":\"$code\"}" > /dev/null
}

# One exchange of the store; its status or refusal on stdout, whichever it is.
sync_once() {  # NAME HANDLE
  curl -s -X POST -H "x-varnel-secret: ${laptop_secret[$1]}" -H 'content-type: application/json' \
    --data "{\"handle\":$2}" "${laptop_address[$1]}bridge/store_sync" || true
}

# Settled means nothing waits to be sent, and no exchange failed since.
sync_until_settled() {  # NAME HANDLE
  local status _
  for _ in $(seq 150); do
    status=$(sync_once "$1" "$2")
    [[ "$status" == *'"waiting":0'* && "$status" == *'"problem":null'* ]] && return 0
    sleep 0.2
  done
  fail "$1 did not settle its exchange: $status"
}
