// Headless Chromium from the system's package, started the way this machine allows it.
import { chromium } from 'playwright-core';

export const chromiumFlags = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Playwright gives every launch a fresh profile folder of its own.
export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.VARNEL_CHROMIUM ?? '/usr/bin/chromium',
    args: chromiumFlags,
  });
}
