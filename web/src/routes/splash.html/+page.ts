// The splash window's page is a plain document written once at build time: it must show at
// once, before any script of the app has loaded, and it never navigates.
export const ssr = true;
export const csr = false;
export const prerender = true;
