-- The shipped master database. The game reads no table from it: the store only checks that it
-- is installed before it opens the save data. The version lets a later release tell it apart.
PRAGMA user_version = 1;
