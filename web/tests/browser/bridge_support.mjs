// What every browser suite may need of the host: bridge commands sent from inside the served page
// (same origin and secret as the pages' own transport), and signing in against the suite's own
// varnel-service, whose console ($VARNEL_SERVICE_LOG) prints each sign-in code.
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

// Answers the command's JSON; rejects with the host's refusal.
export function bridge(page, command, args = {}) {
  return page.evaluate(
    async ({ command, args }) => {
      const secret = document.querySelector('meta[name="varnel-secret"]')?.content ?? '';
      const response = await fetch(`/bridge/${command}`, {
        method: 'POST',
        headers: { 'content-type': 'application/json', 'x-varnel-secret': secret },
        body: JSON.stringify(args),
      });
      const body = await response.text();
      if (!response.ok) throw new Error(`${command} ${response.status}: ${body}`);
      return JSON.parse(body);
    },
    { command, args },
  );
}

// The codes printed for `email` so far, oldest first.
export function printedCodes(email) {
  const log = process.env.VARNEL_SERVICE_LOG;
  if (!log) throw new Error('VARNEL_SERVICE_LOG must name the service console (scripts/browser-suite.sh sets it)');
  const line = `sign-in code for ${email}: `;
  return readFileSync(log, 'utf8')
    .split('\n')
    .filter((printed) => printed.startsWith(line))
    .map((printed) => printed.slice(line.length).trim());
}

// Waits for a code printed after the first `seen` ones.
export async function nextCode(email, seen) {
  for (let tries = 0; tries < 100; tries += 1) {
    const codes = printedCodes(email);
    if (codes.length > seen) return codes.at(-1);
    await sleep(100);
  }
  throw new Error(`no sign-in code printed for ${email}`);
}

// Signs in without the panel, as the panel's own commands do; a new account gets `name`.
export async function signInThroughBridge(page, email, name) {
  const seen = printedCodes(email).length;
  await bridge(page, 'service_sign_in', { email });
  const signedIn = await bridge(page, 'service_sign_in_code', { email, code: await nextCode(email, seen) });
  if (signedIn.needsName) await bridge(page, 'service_set_name', { name });
  return signedIn;
}
