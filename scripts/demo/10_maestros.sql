-- Demo rows of the common masters (company 1). Tables are created by the
-- program; a row already there is left as it is.
INSERT OR IGNORE INTO OPERARIO (Codigo, Nombre, CodigoUsuario, TarifaHoraria) VALUES
  (1, 'Juan Martínez Ruiz', 'ADMIN', 32.5),
  (2, 'Ana López García', '', 28),
  (3, 'Pedro Sánchez Gil', '', 28),
  (4, 'Lucía Fernández Mora', '', 35),
  (5, 'Mantenimientos Norte, S.L.', '', 0);
INSERT OR IGNORE INTO TEXTO (Codigo, Tipo, Descripcion, Texto) VALUES
  ('ENGRASE', '', 'Engrase general', 'Engrasar guías, husillos y rodamientos según tabla de lubricación.'),
  ('SEGURIDAD', '', 'Consignación de seguridad', 'Consignar la máquina y verificar ausencia de tensión antes de intervenir.');
