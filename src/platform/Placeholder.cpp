// Placeholder so the core library is never empty.
