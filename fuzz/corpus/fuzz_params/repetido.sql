UPDATE T SET A = :A, B = :b WHERE A = :a OR X = ':nao' -- :coment
 AND Y = "col:umn" /* :bloco */