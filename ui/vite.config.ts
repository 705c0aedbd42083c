import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  plugins: [sveltekit()],
  build: { reportCompressedSize: false },
  test: {
    include: ['{engine,dashboard,accounts,routes,lib}/**/*.test.ts'],
    environment: 'node',
  },
});
