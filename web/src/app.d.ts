// Types the app adds to SvelteKit's ambient namespace; none so far.
declare global {
  namespace App {}
}

export {};
