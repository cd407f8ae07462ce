"""Our own small synthesiser for the game's sound effects and music."""
