// The pages are built in the browser from the address; nothing is rendered ahead of time.
export const ssr = false;
export const prerender = false;
