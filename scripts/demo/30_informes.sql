-- Demo rows of the users' reports and stored statements (company 1): a
-- report of the work parts' amounts per equipment and a statement of the
-- SQL console. Kept in FILTRO, which the program creates.
INSERT OR IGNORE INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) VALUES
  ('GeneradorInformes', 'Importe de partes por equipo',
   'SELECT PMPARTEO.CodigoEquipo, EQUIPO.Descripcion, PMPARTEO.Fecha, PMPARTEO.Importe' || char(13) || char(10) ||
   'FROM PMPARTEO' || char(13) || char(10) ||
   'JOIN EQUIPO ON  PMPARTEO.CodigoEquipo = EQUIPO.CodigoEquipo' || char(13) || char(10) ||
   'WHERE PMPARTEO.Fecha >= :&Desde' || char(13) || char(10) ||
   'ORDER BY PMPARTEO.CodigoEquipo, PMPARTEO.Fecha DESC' || char(13) || char(10),
   'ListaTablas=PMPARTEO,EQUIPO,' || char(13) || char(10) ||
   'ListaColumnas=PMPARTEO.CodigoEquipo,EQUIPO.Descripcion,PMPARTEO.Fecha,PMPARTEO.Importe,' || char(13) || char(10) ||
   'ListaRestricciones=PMPARTEO.Fecha >= :&Desde,' || char(13) || char(10) ||
   'ListaOrdenacion=PMPARTEO.CodigoEquipo,PMPARTEO.Fecha DESC,' || char(13) || char(10) ||
   'ListaVinculos=PMPARTEO.CodigoEquipo = EQUIPO.CodigoEquipo,' || char(13) || char(10) ||
   'ListaGrupos=PMPARTEO.CodigoEquipo,' || char(13) || char(10) ||
   'ListaSumatorios=PMPARTEO.Importe,' || char(13) || char(10) ||
   'FormatoColumnas=' || char(13) || char(10) ||
   'Opciones=FormatoColumnar,' || char(13) || char(10) ||
   'UsuariosAutorizados=' || char(13) || char(10) ||
   'AplicacionesContenedoras='),
  ('SQL', 'Equipos por ubicación',
   'SELECT Ubicacion, CodigoEquipo, Descripcion, Marca, Modelo' || char(13) || char(10) ||
   'FROM EQUIPO' || char(13) || char(10) ||
   'ORDER BY Ubicacion, CodigoEquipo', '');
